#pragma once

#include <memory>
#include <string>

#include "desktops/Settings.h"

class TRegistry;

// The settings store over the current user's registry (the framework's registry class), writing
// through at once rather than lazily. A value set is in the registry at once, and a kill of the
// program loses none of it; flushing on close (the default) also waits until the whole hive is on
// disk, which the writes of a desktop switch must not wait for.
class TRegistrySettingsStore : public TSettingsStore {
public:
    enum class TFlush { OnClose, Never };
    explicit TRegistrySettingsStore(TFlush flush = TFlush::OnClose);
    ~TRegistrySettingsStore() override;

    bool OpenKey(const std::string& path, TAccess access) override;
    void CloseKey() override;
    std::string ReadString(const std::string& name) override;
    std::string ReadText(const std::string& name) override;
    void WriteString(const std::string& name, const std::string& value) override;
    bool DeleteValue(const std::string& name) override;

private:
    std::unique_ptr<TRegistry> registry_;
};
