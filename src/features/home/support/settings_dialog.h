#pragma once

// The settings dialog: the login id, the music and sound-effect volumes, and the way to the
// announcements, reports, inquiries, the e-mail address and password changes, character
// select, logout and the font licence notice. Also the confirmation of character select and
// logout, and the licence notice.

#include "features/home/kit/dialog_kit.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QSlider;

namespace toolkit {
class TextLabel;
}

namespace home {

class DialogContext;
class UnreadBadge;

namespace support {

// One volume as the dialog handles it: its current value, how a change is heard and how the
// value at the end of a change is kept.
struct VolumeBinding
{
    std::function<double()> current{};
    // Called on every step while the slider moves.
    std::function<void(double)> hear{};
    // Called with the value once a change has ended (release, key, wheel).
    std::function<void(double)> save{};
};

class SettingsDialog final : public FramedDialog
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString loginId{};
        bool unreadAnnouncements = false;
        bool unreadReports = false;
        bool unreadInquiries = false;

        bool operator==(const Inputs &) const = default;
    };
    struct Actions
    {
        std::function<void()> announcements{};
        std::function<void()> reports{};
        std::function<void()> inquiries{};
        std::function<void()> emailAddressChange{};
        std::function<void()> passwordChange{};
        std::function<void()> characterSelect{};
        std::function<void()> logout{};
        std::function<void()> licenses{};
    };

    SettingsDialog(Inputs inputs, VolumeBinding music, VolumeBinding soundEffects,
                   const Actions &actions, QWidget *parent = nullptr);

    void setInputs(const Inputs &inputs);
    const Inputs &inputs() const { return m_inputs; }
    // Shows the volumes again from their bindings.
    void syncVolumes();

private:
    struct VolumeRow
    {
        VolumeBinding binding;
        QSlider *slider = nullptr;
        toolkit::TextLabel *value = nullptr;
    };
    QWidget *buildVolume(VolumeRow &row, const QString &label, const QString &valueKey,
                         const QString &sliderKey);
    void apply();

    Inputs m_inputs;
    VolumeRow m_music;
    VolumeRow m_soundEffects;
    QWidget *m_loginBlock = nullptr;
    QLabel *m_loginIdLabel = nullptr;
    UnreadBadge *m_announcementBadge = nullptr;
    UnreadBadge *m_reportBadge = nullptr;
    UnreadBadge *m_inquiryBadge = nullptr;
};

// A font and its licence, as the licence notice lists them.
struct LicenseEntry
{
    QString fontName{};
    QString licenseName{};
    QString key{};
};
// The fonts the client ships (their licence texts lie in assets/licenses).
const QList<LicenseEntry> &shippedFontLicenses();

// Opens the settings dialog (nothing when the screen is no longer shown).
void showSettings(DialogContext &context);
// Opens the licence notice.
void showLicensesDialog(DialogContext &context);

}  // namespace support
}  // namespace home
