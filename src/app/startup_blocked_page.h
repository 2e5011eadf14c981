#pragma once

// The screen shown instead of the client when it cannot start: an insecure endpoint
// configuration, a client that is too old, or a version check that failed. It explains why
// and, for an update, offers the update page. It never changes and offers no way on: a new
// attempt needs a new start of the program.

#include "toolkit/theme.h"

#include <QUrl>
#include <QWidget>

#include <optional>

namespace platform {
class UrlOpener;
}

namespace theme::startup {
// The toolkit's standard dark look (no custom family), apart from the client's own theme.
inline constexpr QRgb kBackground = 0xFF141218;
inline constexpr QRgb kOnSurface = 0xFFE6E0E9;
inline constexpr QRgb kPrimary = 0xFFD0BCFF;
inline constexpr QRgb kOnPrimary = 0xFF381E72;
inline constexpr qreal kTitleSize = 24.0;    // the standard small headline
inline constexpr qreal kMessageSize = 14.0;  // the standard medium body
inline constexpr qreal kButtonLabelSize = 14.0;
inline constexpr int kButtonMinHeight = 40;
inline constexpr int kMaxWidth = 640;
inline constexpr int kPadding = 32;
inline constexpr int kGap = 24;
}  // namespace theme::startup

namespace app {

// The texts of the three screens.
namespace startuptext {
inline const QString kInsecureTitle = QStringLiteral("安全な通信が必要です");
inline const QString kInsecureMessage =
    QStringLiteral("Release builds require HTTPS API and promotion URLs");
inline const QString kFailedTitle = QStringLiteral("起動できません");
inline const QString kFailedMessage = QStringLiteral("アプリのバージョンを確認できませんでした");
inline const QString kUpdateTitle = QStringLiteral("アプリのアップデートが必要です");
inline const QString kUpdateButton = QStringLiteral("アップデートページを開く");
// "現在のバージョン <current> は利用できません。バージョン <minimum> 以上へ更新してください。"
QString updateMessage(const QString &currentVersion, const QString &minimumVersion);
}  // namespace startuptext

class StartupBlockedPage : public QWidget
{
    Q_OBJECT

public:
    // The button is shown only when `updateUri` is given; it opens it with `opener`.
    StartupBlockedPage(const QString &title, const QString &message,
                       const std::optional<QUrl> &updateUri, platform::UrlOpener *opener,
                       QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace app
