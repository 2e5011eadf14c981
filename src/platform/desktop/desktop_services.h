#pragma once

// The small desktop services: version, browser, and the two that a desktop does without
// (haptics and keeping the display awake).

#include "platform/services.h"

namespace platform {

class StaticApplicationInfo final : public ApplicationInfo
{
public:
    explicit StaticApplicationInfo(QString version) : m_version(std::move(version)) {}
    QString version() const override { return m_version; }

private:
    QString m_version;
};

// Opens only https and http addresses that name a host, through QDesktopServices.
class DesktopUrlOpener final : public UrlOpener
{
public:
    static bool isOpenable(const QUrl &url);
    bool open(const QUrl &url) override;
};

class NoHaptics final : public Haptics
{
public:
    void heavyImpact() override {}
};

// The desktop client never keeps the display awake; a request reports that nothing was done.
class NoDisplaySleepBlocker final : public DisplaySleepBlocker
{
public:
    bool setBlocked(bool) override { return false; }
};

}  // namespace platform
