#pragma once
// The user's registry: a small store of keys holding named string values, kept in one file
// ($XDG_CONFIG_HOME/pelorin/registry.ini, one section per key path). The store is made, with
// the key "Control Panel\Desktop", the first time it is used.
#include <optional>
#include <string>

#include "platform/strings/Gbk.h"

enum HKEY : unsigned { HKEY_CURRENT_USER = 0x80000001u };

// The store's file.
std::string RegistryStorePath();

class TRegistry {
 public:
  TRegistry();
  // A store in another file (the default is RegistryStorePath()).
  explicit TRegistry(std::string storePath);

  HKEY RootKey = HKEY_CURRENT_USER;

  // Opens a key by its path ("Control Panel\Desktop"; relative to the open key unless it starts
  // with "\"). A missing key is created only when `canCreate`; returns whether a key is open.
  bool OpenKey(const std::string& key, bool canCreate);
  // Fails with ERegistryException "Failed to set data for '%s'" (the value's name) when no key
  // is open or the store cannot be written.
  void WriteString(const AnsiString& name, const AnsiString& value);
  // Nothing when no key is open or the value is missing.
  std::optional<AnsiString> ReadString(const AnsiString& name) const;
  void CloseKey();

  // The path of the open key, empty when none is open.
  const std::string& CurrentPath() const { return currentPath_; }

 private:
  void MakeStore() const;

  std::string storePath_;
  std::string currentPath_;
};
