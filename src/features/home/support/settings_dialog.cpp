/*
 * Builds the settings dialog with its login id, two volume sliders, buttons and unread badges,
 * along with the confirmations and the licence list it leads to. The dialog knows neither session
 * nor audio: the opener hands it an Inputs snapshot, two VolumeBindings and a set of actions. A
 * session binding later passes fresh snapshots to setInputs(), which redraws when something
 * differs. Slider moves go through the binding to the audio controller, and the shown percentage
 * is read back through the same binding. Actions run after the dialog was built, so they check the
 * screen at the time of the press.
 */
#include "features/home/support/settings_dialog.h"

#include "features/game/presentation/image_asset_icon.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/question_dialog.h"
#include "features/home/kit/session_binding.h"
#include "features/home/support/account_change_dialogs.h"
#include "features/home/support/announcement_dialogs.h"
#include "features/home/support/contact_inquiry_dialogs.h"
#include "features/home/support/report_dialogs.h"
#include "features/home/support/support_controls.h"
#include "features/home/support/support_rules.h"
#include "features/home/support/support_theme.h"
#include "services/audio/background_music.h"
#include "services/audio/battle_sound_effects.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace home::support {

namespace {

namespace s = theme::home::support;

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

// The settings icon, the label and, at the right end, an optional value.
QWidget *settingsRow(const QString &label, toolkit::TextLabel *value = nullptr)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(s::kSettingsRowGap);
    layout->addWidget(new ImageAssetIcon(s::kSettingsAsset.toString(), s::kSettingsRowIconSize));
    // The label takes all the spare width, which pushes a value added after it to the right end.
    // Without a value it simply fills the row.
    layout->addWidget(bodyText(label, s::kSettingsLabelSize, true), 1);
    if (value != nullptr) {
        layout->addWidget(value);
    }
    return row;
}

// A button of the right column, as wide as the column, in its badge when it has one.
QWidget *columnButton(const QString &label, QStringView icon, const QString &key,
                      std::function<void()> action, UnreadBadge **badge = nullptr,
                      const QString &badgeKey = QString())
{
    auto *button = new RichImageButton(icon.toString(), label, std::move(action), key,
                                       {.height = s::kSettingsButtonHeight});
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With no badge wanted, the button itself goes into the column. Otherwise the badge wraps it,
    // the caller's pointer is set for later setFlag() calls, and the badge is what gets laid out;
    // that is why it needs the same size policy as the button. The badge starts unflagged.
    if (badge == nullptr) {
        return button;
    }
    *badge = new UnreadBadge(false, badgeKey, button);
    (*badge)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return *badge;
}

// The rounded outline around one font and its licence.
class LicenseBox final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::rgba(theme::kAppColors.outline), 1.0));
        // The pen is 1 wide and centred on the path, so the path is moved in by half of that. For
        // a box of 100 by 40 it runs from 0.5 to 99.5 and from 0.5 to 39.5, and the stroke fills
        // the outermost pixel instead of being cut at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                s::kLicenseEntryRadius, s::kLicenseEntryRadius);
    }
};

QWidget *licenseEntryView(const LicenseEntry &entry)
{
    auto *box = new LicenseBox;
    // The entry's key becomes the object name, by which the box can be found, so keys should
    // differ between entries.
    box->setObjectName(entry.key);
    box->setAccessibleName(entry.fontName);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(s::kLicenseEntryPadding);
    column->setSpacing(2);
    column->addWidget(bodyText(entry.fontName, s::kLicenseFontNameSize, true));
    column->addWidget(bodyText(entry.licenseName, s::kLicenseNameSize));
    return box;
}

}  // namespace

// ---- SettingsDialog ----------------------------------------------------------------------------

SettingsDialog::SettingsDialog(Inputs inputs, VolumeBinding music, VolumeBinding soundEffects,
                               const Actions &actions, QWidget *parent)
    : FramedDialog(new DialogHeading(u"設定"_s, s::kSettingsAsset.toString()),
                   namedWidget(u"settings-content"_s), {},
                   {.width = s::kSettingsWidth,
                    .maxWidth = s::kSettingsWidth,
                    .scroll = true,
                    .key = u"settings-dialog"_s},
                   parent),
      m_inputs(std::move(inputs))
{
    // The bindings have to be in place before apply() at the end of the constructor, which reads
    // the current volumes through them.
    m_music.binding = std::move(music);
    m_soundEffects.binding = std::move(soundEffects);
    // The base class call created this widget, so it is looked up by object name; the name must
    // match the one passed there.
    auto *content = findChild<QWidget *>(u"settings-content"_s);
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(s::kSettingsColumnGap);

    auto *left = new QWidget;
    left->setFixedWidth(s::kSettingsLeftColumnWidth);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(s::kSettingsSectionGap);

    // The heading row and the id sit in one widget of their own, so that apply() can hide both
    // together when there is no login id.
    m_loginBlock = new QWidget;
    auto *login = new QVBoxLayout(m_loginBlock);
    login->setContentsMargins(0, 0, 0, 0);
    login->setSpacing(4);
    login->addWidget(settingsRow(u"ログインID"_s));
    auto *loginId = new QLabel;
    loginId->setObjectName(u"settings-login-id-value"_s);
    // Without this the label would guess the format, and an id that looks like markup would be
    // drawn as rich text instead of literally.
    loginId->setTextFormat(Qt::PlainText);
    // Lets the player select the id by mouse or keyboard and copy it.
    loginId->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    loginId->setFont(toolkit::scaledFont(this, QFont(theme::textFamily()), s::kSettingsValueSize));
    // Changes are made on a copy of the label's palette and set back as a whole. Selected text
    // keeps the normal text colour and only its background changes.
    QPalette palette = loginId->palette();
    palette.setColor(QPalette::WindowText, onSurface());
    palette.setColor(QPalette::Highlight, theme::rgba(theme::kAppColors.primaryContainer));
    palette.setColor(QPalette::HighlightedText, onSurface());
    loginId->setPalette(palette);
    m_loginIdLabel = loginId;
    login->addWidget(loginId);
    leftColumn->addWidget(m_loginBlock);
    leftColumn->addWidget(buildVolume(m_music, u"BGM音量"_s, u"settings-bgm-volume-value"_s,
                                      u"settings-bgm-volume-slider"_s));
    leftColumn->addWidget(buildVolume(m_soundEffects, u"効果音音量"_s,
                                      u"settings-sound-effects-volume-value"_s,
                                      u"settings-sound-effects-volume-slider"_s));
    leftColumn->addStretch(1);
    columns->addWidget(left, 0, Qt::AlignTop);

    auto *right = new QWidget;
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(s::kSettingsButtonGap);
    // The first three buttons pass the address of a badge member, which columnButton() fills in.
    // apply() uses these pointers unchecked, so the buttons must be built before it runs.
    rightColumn->addWidget(columnButton(
        u"お知らせ"_s, s::kAnnouncementAsset, u"settings-announcement-button"_s,
        actions.announcements, &m_announcementBadge, u"settings-announcement-unread-badge"_s));
    rightColumn->addWidget(columnButton(u"通報"_s, s::kChatAsset, u"settings-report-button"_s,
                                        actions.reports, &m_reportBadge,
                                        u"settings-report-unread-badge"_s));
    rightColumn->addWidget(columnButton(
        u"お問い合わせ"_s, s::kChatAsset, u"settings-contact-inquiries-button"_s, actions.inquiries,
        &m_inquiryBadge, u"settings-contact-inquiries-unread-badge"_s));
    // The buttons from here on carry no badge, since the inputs hold no unread state for them.
    rightColumn->addWidget(columnButton(u"メールアドレス変更"_s, s::kSettingsAsset,
                                        u"settings-email-address-change-button"_s,
                                        actions.emailAddressChange));
    rightColumn->addWidget(columnButton(u"パスワード変更"_s, s::kSettingsAsset,
                                        u"settings-password-change-button"_s,
                                        actions.passwordChange));
    rightColumn->addWidget(columnButton(u"キャラクター選択"_s, s::kCharacterSelectAsset,
                                        u"settings-character-select-button"_s,
                                        actions.characterSelect));
    rightColumn->addWidget(columnButton(u"ログアウト"_s, s::kLogoutAsset,
                                        u"settings-logout-button"_s, actions.logout));
    rightColumn->addWidget(columnButton(u"ライセンス"_s, s::kSettingsAsset,
                                        u"settings-license-button"_s, actions.licenses));
    rightColumn->addStretch(1);
    columns->addWidget(right, 1, Qt::AlignTop);

    setDialogActions({new DialogImageButton(
        theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
        [this] { removeGameDialogRoute(this); }, u"settings-close"_s)});
    // Comes last because it writes to the login block, the badges and both sliders, all of which
    // must exist by now.
    apply();
}

QWidget *SettingsDialog::buildVolume(VolumeRow &row, const QString &label, const QString &valueKey,
                                     const QString &sliderKey)
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Created empty; the percentage is filled in by syncVolumes() once both rows exist.
    row.value = bodyText(QString(), s::kSettingsValueSize, true);
    row.value->setObjectName(valueKey);
    column->addWidget(settingsRow(label, row.value));
    row.slider = new QSlider(Qt::Horizontal);
    row.slider->setObjectName(sliderKey);
    row.slider->setAccessibleName(label);
    // The slider counts whole steps, and volumeOfStep() and stepOfVolume() convert to and from the
    // volume. Page and single step are both 1, so a page key moves the volume no further than an
    // arrow key does.
    row.slider->setRange(0, kVolumeSteps);
    row.slider->setPageStep(1);
    row.slider->setSingleStep(1);
    column->addWidget(row.slider);
    auto *ends = new QHBoxLayout;
    ends->setContentsMargins(0, 0, 0, 0);
    ends->addWidget(bodyText(u"小"_s, s::kSettingsValueSize));
    ends->addStretch(1);
    ends->addWidget(bodyText(u"大"_s, s::kSettingsValueSize));
    column->addLayout(ends);

    // The row is a member of the dialog, and the connections below end with the dialog, so the
    // kept address stays valid for as long as they can run.
    VolumeRow *target = &row;
    QSlider *slider = row.slider;
    // Every step is heard at once; the value is kept once the change ends: at the release of
    // a drag, or at once for a step by key, wheel or a press beside the handle.
    connect(slider, &QSlider::valueChanged, this, [this, target, slider](int step) {
        // Dragging from step 3 to 6 calls hear for the steps passed but not save, as the handle is
        // down. An arrow key from 3 to 4 finds the handle up and calls both at once.
        const double volume = volumeOfStep(step);
        if (target->binding.hear) {
            target->binding.hear(volume);
        }
        if (!slider->isSliderDown() && target->binding.save) {
            target->binding.save(volume);
        }
        // The text is taken from the binding and not from the slider, so it shows the volume that
        // is really in effect.
        syncVolumes();
    });
    // The release keeps the final value of a drag. The handler above skipped saving during it, so
    // without this connection a dragged volume would be heard but not kept.
    connect(slider, &QSlider::sliderReleased, this, [target, slider] {
        if (target->binding.save) {
            target->binding.save(volumeOfStep(slider->value()));
        }
    });
    return block;
}

void SettingsDialog::setInputs(const Inputs &inputs)
{
    // Session changes that leave the login id and the unread flags alone end here, without
    // touching the widgets.
    if (inputs == m_inputs) {
        return;
    }
    m_inputs = inputs;
    apply();
}

// Brings text, tooltip, accessible description and handle of both rows in line with the volume
// that each binding reports. It runs after every slider change and from apply().
void SettingsDialog::syncVolumes()
{
    for (VolumeRow *row : {&m_music, &m_soundEffects}) {
        // A binding without a reader shows the middle volume, 0.5.
        const double volume = row->binding.current ? row->binding.current() : 0.5;
        const QString text = volumePercentText(volume);
        row->value->setText(text);
        row->slider->setToolTip(text);
        row->slider->setAccessibleDescription(text);
        // During a drag the handle belongs to the player; moving it to the reported volume could
        // pull it away from the pointer.
        if (!row->slider->isSliderDown()) {
            // Setting the value would otherwise emit valueChanged, whose handler would send the
            // volume out, save it and call this method again. With the signals blocked, a volume
            // changed elsewhere only moves the handle.
            const QSignalBlocker blocker(row->slider);
            row->slider->setValue(stepOfVolume(volume));
        }
    }
}

void SettingsDialog::apply()
{
    // An empty login id hides the whole block, heading included, instead of leaving an empty line.
    m_loginBlock->setVisible(!m_inputs.loginId.isEmpty());
    m_loginIdLabel->setText(m_inputs.loginId);
    m_announcementBadge->setFlag(m_inputs.unreadAnnouncements);
    m_reportBadge->setFlag(m_inputs.unreadReports);
    m_inquiryBadge->setFlag(m_inputs.unreadInquiries);
    syncVolumes();
}

// ---- Opening -----------------------------------------------------------------------------------

namespace {

// The texts, icon and keys of one yes-or-no question, gathered so that character selection and
// logout can share confirmSettingsAction() and differ in data alone. The icon is a view, so what
// it points to must outlive the question's creation.
struct Confirmation
{
    QString title{};
    QString message{};
    QStringView icon{};
    QString confirmLabel{};
    QString key{};
    QString confirmKey{};
    QString cancelKey{};
};

// Asks; on a yes, with the settings and the screen still shown, removes the settings and runs
// the action.
void confirmSettingsAction(DialogContext &context, const Confirmation &confirmation,
                           QWidget *settings, std::function<void()> action)
{
    // The settings can be closed while the question is open, so the answer must not rely on the
    // plain pointer.
    const QPointer<QWidget> settingsRef(settings);
    askQuestion(context,
                {.title = confirmation.title,
                 .iconAssetPath = confirmation.icon.toString(),
                 .message = confirmation.message,
                 .confirmLabel = confirmation.confirmLabel,
                 .key = confirmation.key,
                 .confirmKey = confirmation.confirmKey,
                 .cancelKey = confirmation.cancelKey},
                context.whileShown([settingsRef, action](std::optional<bool> yes) {
                    // An empty answer counts as a no, the same as a plain false. A yes is also
                    // ignored if the settings were deleted or hidden in the meantime.
                    if (!yes.value_or(false) || !settingsRef || !settingsRef->isVisible()) {
                        return;
                    }
                    // The settings go first, because the action may leave the screen they belong
                    // to. The action itself can be unset; calling an empty std::function would
                    // throw, so in that case the settings just close.
                    removeGameDialogRoute(settingsRef);
                    if (action) {
                        action();
                    }
                }));
}

// One volume over its controller and save callback. Without a controller (tests, the
// gallery) the dialog keeps the value it last set.
template <typename Controller>
VolumeBinding volumeBinding(DialogContext &context,
                            Controller *(DialogContext::*controller)() const,
                            std::function<void(double)> HomePageParams::*save)
{
    const QPointer<DialogContext> screen(&context);
    // Shared by the current and hear functions, which are separate objects and may be copied.
    // Without a controller, hear(0.7) stores 0.7 and the next current() returns it; before that
    // the value is 0.5.
    auto local = std::make_shared<double>(0.5);
    return {
        .current =
            [screen, local, controller] {
                // The controller is asked for anew on each call instead of being kept, so the
                // binding follows one that is set or removed later. A destroyed screen counts as
                // having none.
                Controller *audio = screen ? ((*screen).*controller)() : nullptr;
                return audio != nullptr ? audio->volume() : *local;
            },
        .hear =
            [screen, local, controller](double volume) {
                *local = volume;
                if (Controller *audio = screen ? ((*screen).*controller)() : nullptr) {
                    audio->setVolume(volume);
                }
            },
        .save =
            [screen, save](double volume) {
                // The callback is looked up in the screen's parameters at the time of saving and
                // may be unset, in which case the volume is heard but not kept.
                if (screen && screen->params().*save) {
                    (screen->params().*save)(volume);
                }
            },
    };
}

// Takes one complete snapshot for both the first display and later updates, so that setInputs()
// can compare whole values and new inputs need to be added in a single place.
SettingsDialog::Inputs settingsInputs(DialogContext &context)
{
    const GameClient &client = context.client();
    return {
        .loginId = context.params().loginId,
        .unreadAnnouncements = client.hasUnreadAnnouncements(),
        .unreadReports = client.hasUnreadReportMessages(),
        .unreadInquiries = client.hasUnreadContactInquiryMessages(),
    };
}

}  // namespace

// The list is built on the first call and shared afterwards, so the reference stays valid. The
// third value of each entry is the key that licenseEntryView() uses as object name.
const QList<LicenseEntry> &shippedFontLicenses()
{
    // The chat family is drawn by its substitute face, which is the font the client ships.
    static const QList<LicenseEntry> entries{
        {u"Klee One"_s, u"SIL Open Font License 1.1"_s, u"license-entry-klee-one"_s},
        {u"Noto Sans Mono CJK JP"_s, u"SIL Open Font License 1.1"_s,
         u"license-entry-sarasa-mono-j"_s},
    };
    return entries;
}

void showSettings(DialogContext &context)
{
    if (!context.isShown()) {
        return;
    }
    const QPointer<DialogContext> screen(&context);
    // The character selection and logout actions need the dialog, but they are built before it
    // because its constructor takes them. They capture this holder, which is filled after
    // construction and turns null when the dialog is deleted.
    auto dialogRef = std::make_shared<QPointer<SettingsDialog>>();
    // Turns an opener into an action without arguments. The screen is checked when the button is
    // pressed, not here, as it may have been hidden or destroyed since. The inner function holds
    // its own copy of the QPointer, so it can outlive this helper.
    const auto run = [screen](void (*open)(DialogContext &)) {
        return [screen, open] {
            if (screen && screen->isShown()) {
                open(*screen);
            }
        };
    };
    SettingsDialog::Actions actions{
        .announcements = run(&showAnnouncementsDialog),
        .reports = run(&showReportsDialog),
        .inquiries = run(&showContactInquiriesDialog),
        .emailAddressChange = run(&showEmailAddressChangeDialog),
        .passwordChange = run(&showPasswordChangeDialog),
        .characterSelect =
            [screen, dialogRef] {
                if (!screen || !screen->isShown()) {
                    return;
                }
                // Leaving the game needs a yes first. The dialog and the openCharacterSelect
                // callback are read at the press, so the holder is filled by then and the callback
                // is the one set at that moment.
                confirmSettingsAction(
                    *screen,
                    {.title = u"キャラクター選択の確認"_s,
                     .message =
                         u"現在のゲームを終了して、キャラクター選択画面へ戻りますか？ログイン状態は維持されます。"_s,
                     .icon = s::kCharacterSelectAsset,
                     .confirmLabel = u"選択画面へ"_s,
                     .key = u"settings-character-select-confirm-dialog"_s,
                     .confirmKey = u"settings-character-select-confirm"_s,
                     .cancelKey = u"settings-character-select-cancel"_s},
                    *dialogRef, screen->params().openCharacterSelect);
            },
        .logout =
            [screen, dialogRef] {
                if (!screen || !screen->isShown()) {
                    return;
                }
                // Takes the same path as character selection: question, then closing the settings,
                // then the callback, here logout.
                confirmSettingsAction(
                    *screen,
                    {.title = u"ログアウトの確認"_s,
                     .message =
                         u"ログアウトしてタイトル画面へ戻りますか？現在の場所は保存されます。"_s,
                     .icon = s::kLogoutAsset,
                     .confirmLabel = u"ログアウト"_s,
                     .key = u"settings-logout-confirm-dialog"_s,
                     .confirmKey = u"settings-logout-confirm"_s,
                     .cancelKey = u"settings-logout-cancel"_s},
                    *dialogRef, screen->params().logout);
            },
        .licenses = run(&showLicensesDialog),
    };
    // The controller type of each binding is deduced from the member function passed, so music and
    // sound effects share one template and differ in their getter and save callback.
    auto *dialog = new SettingsDialog(
        settingsInputs(context),
        volumeBinding(context, &DialogContext::music, &HomePageParams::saveMusicVolume),
        volumeBinding(context, &DialogContext::soundEffects,
                      &HomePageParams::saveSoundEffectVolume),
        actions);
    *dialogRef = dialog;
    // The badges follow the read state and the location's announcements.
    SessionBinding::bind(dialog, context, {GameDomain::support, GameDomain::world},
                         [screen, dialog] {
                             // Takes a whole new snapshot whatever changed in the two domains;
                             // setInputs() drops it when it equals the shown one.
                             if (screen) {
                                 dialog->setInputs(settingsInputs(*screen));
                             }
                         });
    context.showDialog(dialog);
}

// Shows fixed content, so unlike the settings it needs no session binding and no reference to the
// screen after it was opened.
void showLicensesDialog(DialogContext &context)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(s::kLicenseEntryGap);
    column->addWidget(
        bodyText(u"このアプリで使用しているフォントとライセンスです。"_s, s::kSettingsValueSize));
    // One box per shipped font, in the order of the list, so a further entry there appears here
    // without a change.
    for (const LicenseEntry &entry : shippedFontLicenses()) {
        column->addWidget(licenseEntryView(entry));
    }
    auto *dialog =
        new FramedDialog(new DialogHeading(u"ライセンス"_s, s::kSettingsAsset.toString()), content,
                         {}, {.maxWidth = s::kLicensesMaxWidth, .key = u"licenses-dialog"_s});
    context.showDialog(dialog);
}

}  // namespace home::support
