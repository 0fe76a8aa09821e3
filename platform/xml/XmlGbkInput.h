#pragma once
// GBK input for the XML parser, decoded by table. The table is built once from the system's
// GBK converter, so the parser gets the same characters and fails on the same bytes as it
// would through that converter, at a lookup per character instead of a conversion call.
#include <libxml/encoding.h>

// A handler for xmlSwitchToEncoding; it lives as long as the program and is never freed by
// the parser (it holds no converter of the system's).
xmlCharEncodingHandlerPtr GbkInputHandler();
