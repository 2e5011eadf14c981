#pragma once

// The pieces that the support dialogs share: the status badge of reports and inquiries, the
// labelled form fields whose length counts user-perceived characters, the error line of a
// form, the list of threads, the detail's two cards (summary and messages) and the reply
// form.

#include "features/home/kit/dialog_kit.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class GameClient;
class QLineEdit;
class QPlainTextEdit;

namespace toolkit {
class ScrollView;
class TextField;
class TextLabel;
}  // namespace toolkit

namespace home {

class CardColumn;
class DialogContext;
class RichImageButton;

namespace support {

// The label of a status in bold in its colour, over a rounded box of the same colour.
class StatusBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit StatusBadge(const QString &status, const QString &key = QString(),
                         QWidget *parent = nullptr);

    void setStatus(const QString &status);
    QString label() const { return m_label; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    QString m_label{};
    QColor m_color;
};

// An outlined text field under its label: one line or several (longer text scrolls inside),
// at most `maxLength` user-perceived characters kept while typing (0: no limit) with a counter
// below ("12/200"), and an error line below it. The key is the field's objectName; the editor
// is its focus proxy and carries the label as its accessible name.
class SupportTextField final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString label{};
        QString key{};
        int lines = 1;
        qsizetype maxLength = 0;
        bool obscured = false;
        // Characters the field lets through; none: all.
        std::function<bool(char32_t)> allow{};
        qsizetype maxCodePoints = 0;
        Qt::InputMethodHints inputHints{};
    };

    explicit SupportTextField(Options options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setErrorText(const std::optional<QString> &error);
    QString errorText() const;
    // The editor that takes the keyboard (a QLineEdit or a QPlainTextEdit).
    QWidget *editor() const;

Q_SIGNALS:
    void submitted();

private:
    void onEdited();
    void syncCounter();

    Options m_options;
    toolkit::TextField *m_line = nullptr;
    QPlainTextEdit *m_area = nullptr;
    toolkit::TextLabel *m_areaLabel = nullptr;
    toolkit::TextLabel *m_areaError = nullptr;
    toolkit::TextLabel *m_areaCounter = nullptr;
    bool m_cutting = false;
};

// The error of a form, in the error colour; hidden without one.
class FormErrorLine final : public QWidget
{
    Q_OBJECT

public:
    explicit FormErrorLine(QWidget *parent = nullptr);
    void setError(const std::optional<QString> &error);
    QString text() const;

private:
    toolkit::TextLabel *m_label;
};

// An empty widget keyed `name`: the content a dialog fills after its frame was made.
QWidget *namedWidget(const QString &name);

// `content` at the top of a holder that takes the height a scroll view gives it.
QWidget *topAligned(QWidget *content);

// A plain text in the dialogs' body style.
toolkit::TextLabel *bodyText(const QString &text, qreal size, bool bold = false);

// ---- The list of threads ----------------------------------------------------------------------

struct ThreadRow
{
    QString id{};
    QString title{};
    QString subtitle{};
    QString status{};

    bool operator==(const ThreadRow &) const = default;
};

// What differs between the reports' and the inquiries' dialogs: the keys' prefix ("report",
// "contact-inquiry") and the texts.
struct ThreadTexts
{
    QString keyPrefix{};
    QString heading{};
    QString emptyText{};
    QString newLabel{};
};

// The list dialog: a fixed-height area with the threads' cards (kept by id) or the empty
// text, the new button and the close button.
class ThreadListDialog final : public FramedDialog
{
    Q_OBJECT

public:
    ThreadListDialog(const ThreadTexts &texts, std::function<void(const QString &id)> onSelect,
                     std::function<void()> onNew, QWidget *parent = nullptr);

    void setRows(const QList<ThreadRow> &rows);
    const QList<ThreadRow> &rows() const { return m_rows; }

private:
    ThreadTexts m_texts;
    std::function<void(const QString &)> m_onSelect{};
    QList<ThreadRow> m_rows{};
    bool m_shown = false;
    toolkit::TextLabel *m_empty;
    toolkit::ScrollView *m_scroll;
    CardColumn *m_cards;
};

// Shows the list of threads, bound to the support domain: `rows` reads them from the session,
// a card opens `openDetail`, the new button `openNew` (both only while the screen is shown).
ThreadListDialog *showThreadListDialog(
    DialogContext &context, const ThreadTexts &texts,
    std::function<void(DialogContext &, const QString &id)> openDetail,
    std::function<void(DialogContext &)> openNew,
    std::function<QList<ThreadRow>(const GameClient &)> rows);

// ---- The detail of a thread -------------------------------------------------------------------

struct SummaryLine
{
    // A line "label" + "text", or a bold heading over the text.
    QString label{};
    QString text{};
    bool heading = false;
};

struct ThreadMessageRow
{
    QString id{};
    QString meta;  // author · time
    QString text{};
};

struct ThreadDetail
{
    QString id{};
    QString status{};
    QList<SummaryLine> summary{};
    QList<ThreadMessageRow> messages{};
};

// The detail dialog: the summary card and the thread card (side by side from 768 wide), the
// reply button while the thread is open, and the close button. `onReply` opens the reply form.
class ThreadDetailDialog final : public FramedDialog
{
    Q_OBJECT

public:
    ThreadDetailDialog(const ThreadTexts &texts, ThreadDetail detail, std::function<void()> onReply,
                       QWidget *parent = nullptr);

    void setDetail(ThreadDetail detail);
    const ThreadDetail &detail() const { return m_detail; }
    // How many times the cards were built (the first build included).
    int buildCount() const { return m_builds; }

private:
    void build();

    ThreadTexts m_texts;
    ThreadDetail m_detail;
    std::function<void()> m_onReply{};
    QWidget *m_area;
    int m_builds = 0;
};

// The reply form. `send` runs with the trimmed text and answers whether the reply went
// through; the form closes itself then.
using ReplySend = std::function<void(const QString &text, std::function<void(bool)> done)>;
class ReplyDialog final : public FramedDialog
{
    Q_OBJECT

public:
    ReplyDialog(const QString &keyPrefix, ReplySend send, QWidget *parent = nullptr);

    SupportTextField *field() const { return m_field; }
    bool isSubmitting() const { return m_submitting; }
    void submit();

private:
    void syncButtons();

    ReplySend m_send;
    SupportTextField *m_field;
    RichImageButton *m_sendButton;
    bool m_submitting = false;
};

// The status label of the summary: "状態：" and the label.
QString statusSummary(const QString &status);

}  // namespace support
}  // namespace home
