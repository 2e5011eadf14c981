#pragma once

// The small platform services: the application's version, opening a web address in the
// browser, haptic feedback and the display-sleep blocker.

#include <QString>
#include <QUrl>

namespace platform {

class ApplicationInfo
{
public:
    virtual ~ApplicationInfo() = default;
    // The application's version string, such as "0.1.0".
    virtual QString version() const = 0;
};

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // Opens an https or http address in the default browser. Any other address is refused
    // (false), and so is one the system could not open.
    virtual bool open(const QUrl &url) = 0;
};

class Haptics
{
public:
    virtual ~Haptics() = default;
    // A heavy-impact pulse; nothing where the device has none.
    virtual void heavyImpact() = 0;
};

class DisplaySleepBlocker
{
public:
    virtual ~DisplaySleepBlocker() = default;
    // Keeps the display awake (true) or lets it sleep again; false when that failed.
    virtual bool setBlocked(bool blocked) = 0;
};

}  // namespace platform
