/*
 * Builds the login, registration, e-mail verification and password reset forms and ties them to
 * the root state in VeraduneApp. A shared base page lays out the heading, texts, fields, error
 * line and button row, and each concrete page assembles its form from these in its constructor, so
 * the order of the calls is the order on screen. Data flows in as a plain inputs struct read from
 * the app: whenever the app signals a change, the struct is rebuilt and handed to setInputs, which
 * stores it and calls apply. User actions flow out through the callbacks in that same struct,
 * which forward to the app. A page therefore keeps little state besides its field texts and the
 * last inputs.
 */
#include "app/account_pages.h"

#include "app/onboarding_pages.h"
#include "app/onboarding_theme.h"
#include "app/veradune_app.h"
#include "core/text/text_utils.h"
#include "toolkit/button.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"
#include "toolkit/ticker.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace app {

namespace ta = theme::account;
namespace ob = theme::onboarding;

// --- Input rules ------------------------------------------------------------------------------

toolkit::TextFilter loginIdFilter()
{
    // Tests whole code points against ASCII ranges, so accented or full-width letters are outside
    // the set, as are spaces and hyphens. The second member is the length limit.
    return {[](char32_t c) {
                return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')
                       || (c >= U'0' && c <= U'9') || c == U'_';
            },
            ta::kLoginIdMaxLength};
}

// The empty predicate names no character rule, so this filter carries only the length limit,
// unlike the digits-only filter of the reset code.
toolkit::TextFilter verificationCodeFilter()
{
    return {{}, ta::kCodeLength};
}

toolkit::TextFilter resetCodeFilter()
{
    return {[](char32_t c) { return c >= U'0' && c <= U'9'; }, ta::kCodeLength};
}

// Checks the code first, then the password length, then the confirmation, and returns the first
// error found, so the user sees one message at a time. An empty optional means that all three
// passed.
std::optional<QString> passwordResetError(const QString &code, const QString &newPassword,
                                          const QString &confirmation)
{
    // Static, so the pattern is built once and reused by later calls. The code is trimmed before
    // the match: " 123456 " passes, "12345" and "12a456" do not.
    static const QRegularExpression sixDigits(u"^[0-9]{6}$"_s);
    if (!sixDigits.match(text::trim(code)).hasMatch())
        return accounttext::kCodeFormatError;
    // The two limits use different units: the minimum counts code points, the maximum counts UTF-8
    // bytes. A password of four kana is 4 towards the minimum but 12 towards the maximum, so a
    // long non-ASCII password can reach the upper limit with far fewer characters than an ASCII
    // one.
    if (text::codePointLength(newPassword) < ta::kMinPasswordCodePoints
        || newPassword.toUtf8().size() > ta::kMaxPasswordUtf8Bytes)
        return accounttext::kPasswordLengthError;
    // An exact comparison without trimming: a trailing space in only one of the two fields is a
    // mismatch.
    if (confirmation != newPassword)
        return accounttext::kPasswordMismatchError;
    return std::nullopt;
}

namespace {

// Applies the forms' common font factor to a text role. Take form text styles from here so that
// labels, fields and links scale together.
toolkit::TextStyle formStyle(theme::TextRole role)
{
    return ob::textStyle(role, ob::kFormFontFactor);
}

// The heading's icon in gold: an open book, or a lock with a turning arrow.
class HeadingIconView : public QWidget
{
public:
    HeadingIconView(AccountFormPage::HeadingIcon icon, QWidget *parent)
        : QWidget(parent), m_icon(icon)
    {
        setFixedSize(ta::kHeadingIconSize, ta::kHeadingIconSize);
    }

protected:
    // Coordinates are fractions of the widget's size, so both icons scale with kHeadingIconSize;
    // only the pen width and the corner radius of the lock are absolute.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(
            QPen(theme::rgba(ob::kPrimary), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal w = width(), h = height();
        if (m_icon == AccountFormPage::HeadingIcon::openBook) {
            // Draws one page per pass and mirrors it about the centre line through the sign of
            // side: the outer edge lies at 0.5 - 0.42 = 0.08 of the width on the left and at 0.92
            // on the right.
            for (const qreal side : {-1.0, 1.0}) {
                QPainterPath page;
                page.moveTo(w / 2, h * 0.28);
                page.cubicTo(w * (0.5 + side * 0.12), h * 0.2, w * (0.5 + side * 0.3), h * 0.2,
                             w * (0.5 + side * 0.42), h * 0.26);
                page.lineTo(w * (0.5 + side * 0.42), h * 0.82);
                page.cubicTo(w * (0.5 + side * 0.3), h * 0.76, w * (0.5 + side * 0.12), h * 0.76,
                             w / 2, h * 0.84);
                painter.drawPath(page);
            }
            // The spine, from the point where both page outlines start to the point where they
            // end.
            painter.drawLine(QPointF(w / 2, h * 0.28), QPointF(w / 2, h * 0.84));
            return;
        }
        // A padlock inside an arrow that turns back on itself.
        const QRectF ring(w * 0.08, h * 0.08, w * 0.84, h * 0.84);
        // QPainter takes angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc starts at 100 degrees and sweeps 300, ending at 400, which is 40 degrees, and so
        // leaves a gap of 60 degrees at the upper right.
        painter.drawArc(ring, 100 * 16, 300 * 16);
        // The point on the ring at the arc's starting angle of 100 degrees, where the arrowhead is
        // attached. The sine is subtracted because y grows downwards in widget coordinates. It
        // comes to about (0.43 w, 0.09 h); change this angle together with the start angle of the
        // arc.
        const QPointF tip(
            ring.center().x() + ring.width() / 2 * std::cos(qDegreesToRadians(100.0)),
            ring.center().y() - ring.height() / 2 * std::sin(qDegreesToRadians(100.0)));
        painter.drawLine(tip, tip + QPointF(-w * 0.12, -h * 0.06));
        painter.drawLine(tip, tip + QPointF(-w * 0.06, h * 0.12));
        const QRectF body(w * 0.34, h * 0.46, w * 0.32, h * 0.24);
        painter.setBrush(theme::rgba(ob::kPrimary));
        painter.drawRoundedRect(body, 2, 2);
        painter.setBrush(Qt::NoBrush);
        // The shackle is the upper half of an ellipse whose centre is at 0.32 + 0.13 = 0.45 of the
        // height, so its ends meet the top of the body at 0.46.
        painter.drawArc(QRectF(w * 0.39, h * 0.32, w * 0.22, h * 0.26), 0, 180 * 16);
    }

private:
    AccountFormPage::HeadingIcon m_icon;
};

// The back button's arrow, drawn at twice its size for sharp scaling.
QImage backArrowImage()
{
    const int size = ta::kButtonIconSize * 2;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before the strokes are painted
    // on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(theme::rgba(ob::kOnSurface), size * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(size * 0.2, size * 0.5), QPointF(size * 0.8, size * 0.5));
    painter.drawLine(QPointF(size * 0.2, size * 0.5), QPointF(size * 0.45, size * 0.25));
    painter.drawLine(QPointF(size * 0.2, size * 0.5), QPointF(size * 0.45, size * 0.75));
    return image;
}

}  // namespace

// --- The form page ----------------------------------------------------------------------------

AccountFormPage::AccountFormPage(toolkit::Ticker &ticker, int panelMaxWidth,
                                 const QString &panelKey, QWidget *parent)
    : QWidget(parent), m_ticker(ticker)
{
    // The background is placed by hand in resizeEvent, since the page itself has no layout.
    // Everything else sits inside it: scroll view, content, panel.
    auto *background = new TownBackground(this);
    m_background = background;
    m_scroll = new toolkit::ScrollView(Qt::Vertical);
    background->setChild(m_scroll);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(ta::kPageMargin, ta::kPageMargin, ta::kPageMargin, ta::kPageMargin);
    // This stretch and the one added after the row share the spare height equally, which centres
    // the panel vertically when the content is shorter than the view.
    column->addStretch(1);
    auto *panel = new OnboardingPanel(ta::kPanelOuterPadding, ta::kPanelInnerPadding);
    panel->setObjectName(panelKey);
    panel->setMaximumWidth(panelMaxWidth);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // In a row between stretches, so that the wrapped lines of the panel are measured at the
    // panel's own width.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(panel);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    m_scroll->setContent(content);
    // The town shows through: QScrollArea::setWidget turns the content's fill on.
    content->setAutoFillBackground(false);
    // Equal to the maximum set above, which fixes the panel at exactly panelMaxWidth; the
    // stretches of the row take up the remaining width.
    panel->setMinimumWidth(panelMaxWidth);

    m_panel = panel;
    // The heading has a row of its own above the form column, so setHeading can put an icon into
    // it without touching what the page adds to m_form.
    m_headingRow = new QHBoxLayout;
    m_headingRow->setSpacing(ta::kHeadingIconGap);
    panel->contentLayout()->addLayout(m_headingRow);
    m_form = new QVBoxLayout;
    m_form->setSpacing(0);
    panel->contentLayout()->addLayout(m_form);
    m_title = new toolkit::TextLabel(QString(), panel);
    m_title->setObjectName(u"account-heading"_s);
    m_title->setStyle(formStyle(theme::TextRole::titleLarge));
    m_headingRow->addWidget(m_title, 1);
}

// Deleting the previous icon also takes it out of the row, and deleting null does nothing on the
// first call. The subtitle gap is appended to the form on every call, so call this once, before
// the first text or field.
void AccountFormPage::setHeading(HeadingIcon icon, const QString &title)
{
    delete m_headingIcon;
    m_headingIcon = new HeadingIconView(icon, m_panel);
    m_headingRow->insertWidget(0, m_headingIcon, 0, Qt::AlignVCenter);
    m_title->setText(title);
    m_form->addSpacing(ta::kSubtitleGap);
}

// Appends the label at the current end of the form. The returned pointer lets a page change the
// text later, as the verification instruction and the shown reset address do.
toolkit::TextLabel *AccountFormPage::addText(const QString &text, qreal opacity)
{
    auto *label = new toolkit::TextLabel(text, m_panel);
    // Muted lines are also smaller.
    toolkit::TextStyle style =
        formStyle(opacity < 1.0 ? theme::TextRole::bodySmall : theme::TextRole::bodyMedium);
    style.color = theme::withOpacity(ob::kOnSurface, opacity);
    label->setStyle(style);
    m_form->addWidget(label);
    return label;
}

toolkit::TextField *AccountFormPage::addField(const QString &key, const QString &label)
{
    // The forms show their errors on the page's own line, never under a field, so a field
    // keeps no room for a helper line.
    theme::TextFieldStyle style = ob::inputFieldStyle(formStyle(theme::TextRole::bodyLarge));
    style.reserveErrorLine = false;
    auto *field = new toolkit::TextField(style, m_panel);
    field->setObjectName(key);
    field->setLabel(label);
    // Fields that follow each other share a column, whose spacing skips a hidden field.
    QLayoutItem *last = m_form->count() > 0 ? m_form->itemAt(m_form->count() - 1) : nullptr;
    // Joins the current field column only if that column is still the last item of the form;
    // otherwise a new one is started with its own gap above. Login id, e-mail and password, added
    // in a row, share one column, while a text or error line in between makes the next field open
    // another. For a widget or a spacer, layout() returns null, so the comparison fails as
    // intended.
    if (m_fields == nullptr || last == nullptr || last->layout() != m_fields) {
        m_fields = new QVBoxLayout;
        m_fields->setSpacing(ta::kFieldGap);
        // The gap must go in before the column: the test above expects the column itself to be the
        // last item when the next field arrives.
        m_form->addSpacing(ta::kFieldsGap);
        m_form->addLayout(m_fields);
    }
    m_fields->addWidget(field);
    return field;
}

// The line starts hidden and is shown by setError. The gap above it is a separate item of the form
// and stays while the line is hidden.
toolkit::TextLabel *AccountFormPage::addErrorLine()
{
    auto *line = new toolkit::TextLabel(QString(), m_panel);
    line->setObjectName(u"account-error-text"_s);
    toolkit::TextStyle style = formStyle(theme::TextRole::bodyMedium);
    style.color = theme::rgba(ob::kError);
    line->setStyle(style);
    line->setVisible(false);
    m_form->addSpacing(ta::kErrorGap);
    m_form->addWidget(line);
    return line;
}

// Creates the buttons and the spinner that setBusy works on. Call it once, after the fields and
// the error line, because it appends to the end of the form.
void AccountFormPage::addButtonRow(const QString &backLabel, const QString &primaryLabel,
                                   const QString &primaryKey)
{
    QWidget *panel = m_panel;
    auto *row = new QHBoxLayout;
    row->setSpacing(ta::kButtonGap);
    m_back = new toolkit::Button(backLabel, ob::backButtonStyle(), panel);
    m_back->setObjectName(u"account-back-button"_s);
    m_back->setImage(backArrowImage());
    // Kept separately because setBusy blanks the button's text and needs the label to restore it.
    m_primaryLabel = primaryLabel;
    m_primary = new toolkit::Button(primaryLabel, ob::primaryButtonStyle(), panel);
    m_primary->setObjectName(primaryKey.isEmpty() ? u"account-primary-button"_s : primaryKey);
    m_primary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // One line, never cut: the primary label keeps its room.
    m_primary->setMinimumWidth(m_primary->sizeHint().width());
    // A child of the primary button, so it appears on top of it and moves with it. It stays hidden
    // until setBusy shows it.
    auto *spinner = new Spinner(m_ticker, ta::kSpinnerSize, ta::kSpinnerStroke,
                                theme::rgba(ob::kOnPrimary), m_primary, 270);
    spinner->setObjectName(u"account-busy-spinner"_s);
    spinner->hide();
    spinner->centreInParent();
    m_spinner = spinner;
    row->addWidget(m_back);
    row->addWidget(m_primary, 1);
    m_form->addSpacing(ta::kButtonRowGap);
    m_form->addLayout(row);
}

// Does nothing for buttons that do not exist yet. The spinner needs no test of its own, because
// addButtonRow creates it together with the primary button. Only the buttons are disabled; the
// text fields stay as they are.
void AccountFormPage::setBusy(bool busy)
{
    if (m_back)
        m_back->setEnabled(!busy);
    if (m_primary) {
        m_primary->setEnabled(!busy);
        // The spinner stands in for the label; the name stays for assistive technology.
        m_primary->setText(busy ? QString() : m_primaryLabel);
        m_primary->setAccessibleName(m_primaryLabel);
        m_spinner->setVisible(busy);
    }
}

// Both an absent and an empty text hide the line, so a caller can pass on the app's error without
// checking it first.
void AccountFormPage::setError(toolkit::TextLabel *line, const std::optional<QString> &text)
{
    line->setText(text.value_or(QString()));
    line->setVisible(text.has_value() && !text->isEmpty());
}

// Clears the focus only if it is on a widget inside this page; isAncestorOf is false for the page
// itself and for widgets of other windows, whose focus is left alone.
void AccountFormPage::dropFocus()
{
    QWidget *focused = QApplication::focusWidget();
    if (focused != nullptr && isAncestorOf(focused))
        focused->clearFocus();
}

void AccountFormPage::resizeEvent(QResizeEvent *)
{
    // No layout manages the background, so without this it would keep its old size when the page
    // is resized.
    m_background->setGeometry(rect());
}

// --- Login and registration -------------------------------------------------------------------

AccountAuthPage::AccountAuthPage(AccountAuthInputs inputs, toolkit::Ticker &ticker, QWidget *parent)
    : AccountFormPage(ticker, ta::kAuthPanelMaxWidth, u"account-auth-onboarding-panel"_s, parent),
      m_inputs(std::move(inputs))
{
    setObjectName(u"account-auth-page"_s);
    // The mode decides titles, labels, field visibility and tab order here, once. setInputs does
    // not rebuild any of these, so later inputs must keep the mode the page was built with.
    const bool registration = m_inputs.registrationMode;
    setHeading(HeadingIcon::openBook,
               registration ? accounttext::kRegistrationTitle : accounttext::kLoginTitle);
    addText(registration ? accounttext::kRegistrationSubtitle : accounttext::kLoginSubtitle);

    m_loginId =
        addField(u"account-login-id-field"_s, registration ? accounttext::kRegistrationLoginIdLabel
                                                           : accounttext::kLoginIdLabel);
    // Installed before the initial text is set further down, so that the filter is already in
    // place when the field is filled.
    m_loginId->setTextFilter(loginIdFilter());
    m_loginId->lineEdit()->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoAutoUppercase
                                               | Qt::ImhNoPredictiveText);
    m_email = addField(u"account-email-field"_s, accounttext::kEmailLabel);
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText);
    // The e-mail field exists in both modes and is only hidden for login, so setInputs and the
    // callbacks can use m_email without a null test.
    m_email->setVisible(registration);
    m_password =
        addField(u"account-password-field"_s, registration ? accounttext::kRegistrationPasswordLabel
                                                           : accounttext::kPasswordLabel);
    m_password->setPasswordMode(true);
    m_loginId->setText(m_inputs.initialLoginId);
    m_email->setText(m_inputs.initialEmail);
    m_password->setText(m_inputs.initialPassword);

    // The link is created only for a login page that has the callback at construction. A callback
    // that first arrives through setInputs does not add the link.
    if (!registration && m_inputs.forgotPassword) {
        // The link gets the same parent as the login id field, which makes it a sibling of the
        // fields inside the panel.
        m_forgot = new toolkit::Button(accounttext::kForgotPassword,
                                       ob::linkButtonStyle(formStyle(theme::TextRole::labelLarge)),
                                       m_loginId->parentWidget());
        m_forgot->setObjectName(u"account-forgot-password"_s);
        form()->addWidget(m_forgot, 0, Qt::AlignRight);
        // The callback is looked up at the click and tested again, because setInputs may have
        // replaced or emptied it since the link was built.
        connect(m_forgot, &QAbstractButton::clicked, this, [this] {
            if (m_inputs.forgotPassword)
                m_inputs.forgotPassword(m_email->text());
        });
    }
    m_error = addErrorLine();
    addButtonRow(accounttext::kBack,
                 registration ? accounttext::kRegisterButton : accounttext::kLoginButton);

    // Return walks through the visible fields: login id, password, submit for login; login id,
    // e-mail, password, submit for registration. Login has to skip the e-mail field because it is
    // hidden there.
    connect(m_loginId, &toolkit::TextField::returnPressed, this, [this] {
        (m_inputs.registrationMode ? m_email : m_password)->setFocus(Qt::TabFocusReason);
    });
    connect(m_email, &toolkit::TextField::returnPressed, this,
            [this] { m_password->setFocus(Qt::TabFocusReason); });
    connect(m_password, &toolkit::TextField::returnPressed, this, &AccountAuthPage::submit);
    connect(primaryButton(), &QAbstractButton::clicked, this, &AccountAuthPage::submit);
    connect(backButton(), &QAbstractButton::clicked, this, [this] {
        if (m_inputs.back)
            m_inputs.back();
    });
    QWidget::setTabOrder(m_loginId, registration ? m_email : m_password);
    if (registration)
        QWidget::setTabOrder(m_email, m_password);
    // Must come last: it writes to the error line and the buttons, which have to exist by now.
    apply();
}

// Each offer compares the old and the new initial value, so all three must run before m_inputs is
// overwritten. If the initial login id changes from empty to "mina", an empty field receives
// "mina" and a field holding "abc" keeps it. A field the user has cleared stays empty as long as
// the initial value does not change.
void AccountAuthPage::setInputs(AccountAuthInputs inputs)
{
    // A new initial value fills a field that is still empty; typed text stays.
    const auto offer = [](toolkit::TextField *field, const QString &previous, const QString &next) {
        if (next != previous && field->text().isEmpty())
            field->setText(next);
    };
    offer(m_loginId, m_inputs.initialLoginId, inputs.initialLoginId);
    offer(m_email, m_inputs.initialEmail, inputs.initialEmail);
    offer(m_password, m_inputs.initialPassword, inputs.initialPassword);
    m_inputs = std::move(inputs);
    apply();
}

void AccountAuthPage::apply()
{
    setBusy(m_inputs.busy);
    if (m_forgot)
        m_forgot->setEnabled(!m_inputs.busy);
    // In registration mode the error text is deliberately not passed on, so this line remains
    // hidden there whatever the inputs contain.
    setError(m_error, m_inputs.registrationMode ? std::nullopt : m_inputs.errorText);
}

// Reached from the button and from Return in the password field. The texts are passed on as typed,
// without trimming or checking; for login the e-mail argument is an empty string regardless of the
// hidden field.
void AccountAuthPage::submit()
{
    dropFocus();
    if (m_inputs.submit) {
        m_inputs.submit(m_loginId->text(), m_inputs.registrationMode ? m_email->text() : QString(),
                        m_password->text());
    }
}

// --- E-mail verification ----------------------------------------------------------------------

AccountVerificationPage::AccountVerificationPage(AccountVerificationInputs inputs,
                                                 toolkit::Ticker &ticker, QWidget *parent)
    : AccountFormPage(ticker, ta::kAuthPanelMaxWidth, u"account-verification-onboarding-panel"_s,
                      parent),
      m_inputs(std::move(inputs))
{
    setObjectName(u"account-verification-page"_s);
    setHeading(HeadingIcon::openBook, accounttext::kVerificationTitle);
    // Created empty because the text contains the address from the inputs; apply fills it in now
    // and again on each update.
    m_instruction = addText(QString());
    m_instruction->setObjectName(u"account-verification-instruction"_s);
    m_code = addField(u"account-verification-code-field"_s, accounttext::kCodeLabel);
    m_code->setTextFilter(verificationCodeFilter());
    m_code->lineEdit()->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    m_error = addErrorLine();
    addButtonRow(accounttext::kBack, accounttext::kVerifyButton, u"account-verification-submit"_s);
    connect(m_code, &toolkit::TextField::returnPressed, this, &AccountVerificationPage::submit);
    connect(primaryButton(), &QAbstractButton::clicked, this, &AccountVerificationPage::submit);
    connect(backButton(), &QAbstractButton::clicked, this, [this] {
        if (m_inputs.back)
            m_inputs.back();
    });
    apply();
}

// Leaves the code field alone, so a partly typed code survives updates of the busy state or the
// error.
void AccountVerificationPage::setInputs(AccountVerificationInputs inputs)
{
    m_inputs = std::move(inputs);
    apply();
}

void AccountVerificationPage::apply()
{
    // The address comes first and the tail follows without a separator, so any space or
    // punctuation between them has to be part of the tail.
    m_instruction->setText(m_inputs.email + accounttext::kVerificationInstructionTail);
    setBusy(m_inputs.busy);
    setError(m_error, m_inputs.errorText);
}

void AccountVerificationPage::submit()
{
    dropFocus();
    // Hands over the code as typed, whereas the reset page trims its code first.
    if (m_inputs.submit)
        m_inputs.submit(m_code->text());
}

// --- Password reset ---------------------------------------------------------------------------

PasswordResetPage::PasswordResetPage(PasswordResetInputs inputs, toolkit::Ticker &ticker,
                                     QWidget *parent)
    : AccountFormPage(ticker, ta::kResetPanelMaxWidth,
                      inputs.confirmationMode ? u"password-reset-confirm-panel"_s
                                              : u"password-reset-request-panel"_s,
                      parent),
      m_inputs(std::move(inputs))
{
    // Read m_inputs from here on: inputs has been moved from in the initialiser list, after the
    // base class took the panel key from it.
    setObjectName(m_inputs.confirmationMode ? u"password-reset-confirm-page"_s
                                            : u"password-reset-request-page"_s);
    setHeading(HeadingIcon::lockReset, accounttext::kResetTitle);
    // Each mode creates only its own fields. setInputs and apply test m_email and m_shownEmail to
    // see which layout they have, while requestCode and submitNewPassword use their fields
    // untested because each is connected only in the branch that creates them.
    if (!m_inputs.confirmationMode) {
        addText(accounttext::kResetRequestSubtitle);
        m_email = addField(u"password-reset-email"_s, accounttext::kEmailLabel);
        m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly
                                                 | Qt::ImhNoPredictiveText);
        m_email->setText(m_inputs.email);
        m_error = addErrorLine();
        addButtonRow(accounttext::kBackToLogin, accounttext::kSendCode);
        connect(m_email, &toolkit::TextField::returnPressed, this, &PasswordResetPage::requestCode);
        connect(primaryButton(), &QAbstractButton::clicked, this, &PasswordResetPage::requestCode);
    } else {
        addText(accounttext::kResetConfirmSubtitle);
        // Separates the subtitle from the muted instruction, since the form column itself has a
        // spacing of zero.
        form()->addSpacing(ta::kLineGap);
        addText(accounttext::kResetConfirmInstruction, ta::kMutedOpacity);
        // The address is a plain label in this mode, so apply can overwrite it on each update
        // without losing typed text.
        m_shownEmail = addText(m_inputs.email);
        m_shownEmail->setObjectName(u"password-reset-shown-email"_s);
        m_code = addField(u"password-reset-code"_s, accounttext::kCodeLabel);
        m_code->setTextFilter(resetCodeFilter());
        m_code->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        m_newPassword = addField(u"password-reset-new-password"_s, accounttext::kNewPasswordLabel);
        m_newPassword->setPasswordMode(true);
        m_confirmPassword =
            addField(u"password-reset-confirm-password"_s, accounttext::kConfirmPasswordLabel);
        m_confirmPassword->setPasswordMode(true);
        m_error = addErrorLine();
        addButtonRow(accounttext::kChangeEmail, accounttext::kResetButton);
        connect(m_code, &toolkit::TextField::returnPressed, this,
                [this] { m_newPassword->setFocus(Qt::TabFocusReason); });
        connect(m_newPassword, &toolkit::TextField::returnPressed, this,
                [this] { m_confirmPassword->setFocus(Qt::TabFocusReason); });
        connect(m_confirmPassword, &toolkit::TextField::returnPressed, this,
                &PasswordResetPage::submitNewPassword);
        connect(primaryButton(), &QAbstractButton::clicked, this,
                &PasswordResetPage::submitNewPassword);
        QWidget::setTabOrder(m_code, m_newPassword);
        QWidget::setTabOrder(m_newPassword, m_confirmPassword);
    }
    // In confirmation mode changeEmail takes precedence; back is used in request mode, or if
    // confirmation mode has no changeEmail callback.
    connect(backButton(), &QAbstractButton::clicked, this, [this] {
        if (m_inputs.confirmationMode && m_inputs.changeEmail)
            m_inputs.changeEmail();
        else if (m_inputs.back)
            m_inputs.back();
    });
    apply();
}

void PasswordResetPage::setInputs(PasswordResetInputs inputs)
{
    // Fills in a new address only in the request layout, only when it differs from the previous
    // one and only while the field is empty. The comparison needs the old inputs, so it precedes
    // the move.
    if (m_email && inputs.email != m_inputs.email && m_email->text().isEmpty())
        m_email->setText(inputs.email);
    m_inputs = std::move(inputs);
    apply();
}

void PasswordResetPage::apply()
{
    if (m_shownEmail)
        m_shownEmail->setText(m_inputs.email);
    setBusy(m_inputs.busy);
    // A local check failure hides the app's error. It also outlives setInputs, so an update from
    // the app does not wipe the message; the next submission replaces or clears it.
    setError(m_error, m_localError ? m_localError : m_inputs.errorText);
}

void PasswordResetPage::requestCode()
{
    dropFocus();
    m_localError.reset();
    // Run before the callback, so that the page is up to date before control passes to the app.
    apply();
    if (m_inputs.requestCode)
        m_inputs.requestCode(m_email->text());
}

void PasswordResetPage::submitNewPassword()
{
    dropFocus();
    // Read once, so the password that was checked is the one handed to the callback.
    const QString newPassword = m_newPassword->text();
    m_localError = passwordResetError(m_code->text(), newPassword, m_confirmPassword->text());
    // Runs on both outcomes: it shows a new local error, or removes the one from the previous
    // attempt before the request goes out.
    apply();
    if (m_localError)
        return;
    // The code is trimmed just as passwordResetError trimmed it for its check; the password goes
    // out unchanged, spaces included.
    if (m_inputs.confirm)
        m_inputs.confirm(text::trim(m_code->text()), newPassword);
}

// --- The pages of the root state --------------------------------------------------------------

AccountAuthInputs accountAuthInputs(VeraduneApp &app)
{
    // The values below are a snapshot, but the callbacks keep this pointer and act on the live
    // app, so the inputs must not be used after the app is destroyed.
    VeraduneApp *root = &app;
    const bool registration = app.registrationMode();
    AccountAuthInputs inputs{
        .registrationMode = registration,
        .busy = app.busy(),
        .errorText = app.inlineError(),
        .initialLoginId = registration ? app.registrationLoginId() : app.loginPrefillId(),
        .initialEmail = registration ? app.registrationEmail() : QString(),
        .initialPassword = registration ? app.registrationPassword() : app.loginPrefillPassword(),
        .submit =
            [root](const QString &loginId, const QString &email, const QString &password) {
                root->submitAccountAuth(loginId, email, password);
            },
        .forgotPassword = {},
        .back = [root] { root->backFromAccountAuth(); },
    };
    // Set for login only; the page takes a missing callback as the sign to leave out the link.
    if (!registration)
        inputs.forgotPassword = [root](const QString &email) { root->openPasswordReset(email); };
    return inputs;
}

// Prefers the address of the pending verification request and falls back to the one entered at
// registration when there is no request.
AccountVerificationInputs accountVerificationInputs(VeraduneApp &app)
{
    VeraduneApp *root = &app;
    return {
        .email =
            app.verificationRequest() ? app.verificationRequest()->email : app.registrationEmail(),
        .busy = app.busy(),
        .errorText = app.inlineError(),
        .submit = [root](const QString &code) { root->submitAccountVerification(code); },
        .back = [root] { root->backFromAccountVerification(); },
    };
}

PasswordResetInputs passwordResetInputs(VeraduneApp &app)
{
    VeraduneApp *root = &app;
    // The stage selects the layout. The address comes from the reset request only in the
    // confirmation stage and only if a request exists; in all other cases it is the app's reset
    // address.
    const bool confirmation = app.stage() == AppStage::passwordResetConfirm;
    PasswordResetInputs inputs{
        .confirmationMode = confirmation,
        .email = confirmation && app.resetRequest() ? app.resetRequest()->email : app.resetEmail(),
        .busy = app.busy(),
        .errorText = app.inlineError(),
        .requestCode = [root](const QString &email) { root->submitPasswordResetRequest(email); },
        .confirm =
            [root](const QString &code, const QString &password) {
                root->submitPasswordResetConfirmation(code, password);
            },
        .back =
            [root, confirmation] {
                confirmation ? root->backFromPasswordResetConfirm()
                             : root->backFromPasswordResetRequest();
            },
        .changeEmail = {},
    };
    // In the confirmation stage this does the same as back: both return through
    // backFromPasswordResetConfirm.
    if (confirmation)
        inputs.changeEmail = [root] { root->backFromPasswordResetConfirm(); };
    return inputs;
}

namespace {

// The page follows the root state while its stage is shown.
template <typename Page, typename Inputs>
QWidget *followingPage(VeraduneApp &app, Inputs (*inputsOf)(VeraduneApp &))
{
    // Created without a parent, so whoever receives the page must take ownership of it.
    auto *page = new Page(inputsOf(app), app.ticker());
    const AppStage stage = app.stage();
    // The page is the context object of the connection, so Qt drops the connection when the page
    // is destroyed and the captured pointer is not used afterwards.
    QObject::connect(&app, &VeraduneApp::changed, page, [page, root = &app, stage, inputsOf] {
        // Updates stop once the app leaves the stage in which the page was built. Without this
        // test a reset request page still alive after the step to confirmation would receive
        // inputs with confirmationMode set, although it has only the request layout.
        if (root->stage() == stage)
            page->setInputs(inputsOf(*root));
    });
    return page;
}

}  // namespace

// Yields the login or the registration form, depending on registrationMode() at the time of the
// call.
QWidget *makeAccountAuthPage(VeraduneApp &app)
{
    return followingPage<AccountAuthPage>(app, &accountAuthInputs);
}

QWidget *makeAccountVerificationPage(VeraduneApp &app)
{
    return followingPage<AccountVerificationPage>(app, &accountVerificationInputs);
}

// Yields the confirmation form if the app is in the passwordResetConfirm stage at the time of the
// call, and the request form otherwise.
QWidget *makePasswordResetPage(VeraduneApp &app)
{
    return followingPage<PasswordResetPage>(app, &passwordResetInputs);
}

}  // namespace app
