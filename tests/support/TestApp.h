#pragma once
// The environment every test program runs in: an offscreen Qt application and the program's
// application object with a recording user interface and a 1024 x 768 screen at 96 ppi.
#include "platform/system/Application.h"
#include "tests/support/RecordingUi.h"

// The recording interface of the running test program.
RecordingUi& TestUi();
