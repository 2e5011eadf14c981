/*
 * Builds the form that turns one raw link stone into a named one, and sends the request. Without a
 * raw stone the form ends after a note and has no fields or button. Otherwise the button runs
 * submit(), which checks the texts and either shows the error or passes the first raw stone and
 * the trimmed texts to the callback; the dialog closes only when that answers true. The opener at
 * the end supplies the stones and a callback that goes to the client.
 */
#include "features/home/linkstone/link_stone_creation_dialog.h"

#include "core/text/text_utils.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/linkstone/link_stone_rules.h"
#include "features/home/linkstone/link_stone_theme.h"
#include "features/home/linkstone/link_stone_widgets.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace home::linkstone {

namespace {

namespace ls = theme::home::linkstone;

// The labelled box of the raw stone that is used up.
class UsedStoneBox final : public QWidget
{
public:
    UsedStoneBox()
    {
        setObjectName(QStringLiteral("link-stone-raw-stone"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(ls::kFieldPadding);
        column->setSpacing(2);
        column->addWidget(label(QStringLiteral("使用する原石"), theme::TextRole::bodySmall,
                                theme::rgba(theme::kAppColors.onSurfaceVariant)));
        column->addWidget(label(QStringLiteral("リンクストーン原石（1個）"),
                                theme::TextRole::bodyMedium, onSurface()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::rgba(theme::kAppColors.outline), 1.0));
        // The half-pixel inset keeps the 1 px outline inside the widget: in a box 100 px wide the
        // line's centre runs from 0.5 to 99.5, so its outer edges fall on 0 and 100 and nothing is
        // clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ls::kFieldRadius,
                                ls::kFieldRadius);
    }
};

}  // namespace

// The form must exist before the base class is constructed, so it is created in the delegating
// call; the private constructor can then both hand it to FramedDialog and fill it.
LinkStoneCreationDialog::LinkStoneCreationDialog(QList<InventoryItemModel> rawStones, Create create,
                                                 QWidget *parent)
    : LinkStoneCreationDialog(new QWidget, std::move(rawStones), std::move(create), parent)
{
}

LinkStoneCreationDialog::LinkStoneCreationDialog(QWidget *form, QList<InventoryItemModel> rawStones,
                                                 Create create, QWidget *parent)
    : FramedDialog(
        new DialogHeading(QStringLiteral("リンクストーンを作成"), ls::kFriendLinkAsset.toString()),
        form, {},
        FramedDialogOptions{.width = ls::kCreationWidth,
                            .maxWidth = ls::kCreationWidth,
                            .scroll = true,
                            .key = QStringLiteral("link-stone-creation-dialog")},
        parent),
      m_rawStones(std::move(rawStones)),
      m_onCreate(std::move(create))
{
    setObjectName(QStringLiteral("link-stone-creation-dialog"));
    form->setObjectName(QStringLiteral("link-stone-creation-form"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ls::kFormGap);
    if (m_rawStones.isEmpty()) {
        column->addWidget(label(QStringLiteral("リンクストーン原石を持っていません。"),
                                theme::TextRole::bodyMedium, onSurface()));
        // From here on m_name, m_description, m_error and m_create stay null, so code that uses
        // them must first check the pointer, as errorText() does, or the stone list, as submit()
        // does.
        return;
    }
    column->addWidget(new UsedStoneBox);

    m_name = new toolkit::TextField;
    m_name->setObjectName(QStringLiteral("link-stone-name-field"));
    m_name->setLabel(QStringLiteral("リンクストーン名"));
    m_name->lineEdit()->setAccessibleName(QStringLiteral("リンクストーン名"));
    m_name->setTextFilter({.allow = {}, .maxCodePoints = ls::kNameMaxLength});
    column->addWidget(m_name);

    m_description = new LimitedTextArea({.label = QStringLiteral("説明"),
                                         .key = QStringLiteral("link-stone-description-field"),
                                         .maxLength = ls::kDescriptionMaxLength,
                                         .counter = true,
                                         .minLines = ls::kCreationDescriptionLines,
                                         .maxLines = ls::kCreationDescriptionLines});
    column->addWidget(m_description);
    // Return in the name field moves on to the description and does not submit.
    connect(m_name, &toolkit::TextField::returnPressed, this,
            [this] { m_description->setFocus(Qt::TabFocusReason); });

    column->addWidget(label(QStringLiteral("作成すると原石を1個消費します。"),
                            theme::TextRole::bodySmall,
                            theme::rgba(theme::kAppColors.onSurfaceVariant)));
    m_error = label(QString(), theme::TextRole::bodySmall, theme::rgba(theme::kAppColors.error));
    m_error->setObjectName(QStringLiteral("link-stone-creation-error"));
    // Hidden until submit() finds an error; errorText() takes this state as "no error".
    m_error->hide();

    m_create = new RichImageButton(
        ls::kFriendLinkAsset.toString(), QStringLiteral("作成"), [this] { submit(); },
        QStringLiteral("link-stone-create-button"));
    // The error stands beside "作成", where it stays in view however the form scrolls.
    setDialogActions({m_error, m_create});
}

QString LinkStoneCreationDialog::errorText() const
{
    // isVisibleTo(this) asks whether the label would be seen if the dialog were shown, so an error
    // is reported even while the dialog itself is not on screen, where isVisible() would be false.
    return m_error != nullptr && m_error->isVisibleTo(this) ? m_error->text() : QString();
}

void LinkStoneCreationDialog::submit()
{
    // Must come before the fields are read, since they are null when there is no raw stone.
    if (m_rawStones.isEmpty()) {
        return;
    }
    const QString name = m_name->text();
    const QString description = m_description->text();
    if (const std::optional<QString> error = creationError(name, description)) {
        m_error->setText(*error);
        m_error->show();
        return;
    }
    // Without a callback, or when it answers false, the dialog stays open with the texts still in
    // the fields, so the player can press the button again.
    if (m_onCreate
        && m_onCreate(m_rawStones.constFirst(), ::text::trim(name), ::text::trim(description))) {
        removeGameDialogRoute(this);
    }
}

void showLinkStoneRawCreationDialog(DialogContext &context)
{
    // The pointer turns null when the context is destroyed. The callback then answers false, as it
    // does when the screen is not shown, and the dialog stays open.
    const QPointer<DialogContext> screen(&context);
    auto *dialog = new LinkStoneCreationDialog(
        rawLinkStones(context.client().inventory()),
        [screen](const InventoryItemModel &raw, const QString &name, const QString &description) {
            return screen && screen->isShown()
                   && screen->client().createLinkStoneFromItem(raw, name, description);
        });
    context.showDialog(dialog);
}

}  // namespace home::linkstone
