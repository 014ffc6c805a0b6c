/*
 * Adapts the framework's registry class, rooted at the current user, to the settings store,
 * holding one open key at a time. OpenKey closes any previous key first, and the reads, writes and
 * deletes then act on whichever key is open. ReadText queries the value's type itself: a REG_DWORD
 * becomes decimal text, strings go through the registry class, and a REG_EXPAND_SZ has its
 * environment variables expanded.
 */
#include "desktops/RegistrySettingsStore_win.h"

#include <windows.h>

#include "framework/core/Exceptions.h"
#include "framework/core/Registry_win.h"

TRegistrySettingsStore::TRegistrySettingsStore(TFlush flush)
    : registry_(std::make_unique<TRegistry>()) {
    registry_->SetRootKey(HKEY_CURRENT_USER);
    // With Never, lazy write is on, so closing a key skips flushing the hive to disk.
    registry_->SetLazyWrite(flush == TFlush::Never);
}

TRegistrySettingsStore::~TRegistrySettingsStore() {
    // A destructor must not throw, so a failing close is swallowed.
    try {
        registry_->CloseKey();
    } catch (...) {
    }
}

bool TRegistrySettingsStore::OpenKey(const std::string& path, TAccess access) {
    registry_->CloseKey();
    // The leading backslash makes the path relative to the root key rather than to a key opened
    // before.
    const std::string absolute = "\\" + path;
    if (access == TAccess::Read)
        return registry_->OpenKeyReadOnly(absolute);
    registry_->SetAccess(KEY_ALL_ACCESS);
    return registry_->OpenKey(absolute, access == TAccess::WriteCreate);
}

void TRegistrySettingsStore::CloseKey() {
    registry_->CloseKey();
}

std::string TRegistrySettingsStore::ReadString(const std::string& name) {
    if (registry_->CurrentKey() == nullptr)
        throw ERegistryException("Failed to get data for '" + name + "'");
    return registry_->ReadString(name);
}

std::string TRegistrySettingsStore::ReadText(const std::string& name) {
    const HKEY key = registry_->CurrentKey();
    // An embedded NUL would cut the name short at c_str and query a different value.
    if (key == nullptr || name.find('\0') != std::string::npos)
        throw ERegistryException("Failed to get data for '" + name + "'");
    DWORD type = 0;
    DWORD number = 0;
    // Only four bytes are offered, so a longer string fails with ERROR_MORE_DATA but its type is
    // still reported; it is then re-read below.
    DWORD size = sizeof number;
    const LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(&number), &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return {};
    if (type == REG_DWORD) {
        if (status != ERROR_SUCCESS || size != sizeof number)
            throw ERegistryException("Failed to get data for '" + name + "'");
        return std::to_string(number);
    }
    // A string: read by the registry class, which sizes and bounds it.
    std::string text = registry_->ReadString(name);
    if (type != REG_EXPAND_SZ || text.find('%') == std::string::npos)
        return text;
    const DWORD needed = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    if (needed == 0 || needed > 32768)
        return text;
    std::string expanded(needed, '\0');
    const DWORD written = ExpandEnvironmentStringsA(text.c_str(), expanded.data(), needed);
    if (written == 0 || written > needed)
        return text;
    // The count includes the terminating NUL: "%X%" expanding to "ab" needs 3, and the result
    // keeps 2.
    expanded.resize(written - 1);
    return expanded;
}

void TRegistrySettingsStore::WriteString(const std::string& name, const std::string& value) {
    registry_->WriteString(name, value);
}

bool TRegistrySettingsStore::DeleteValue(const std::string& name) {
    return registry_->DeleteValue(name);
}
