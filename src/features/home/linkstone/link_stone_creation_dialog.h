#pragma once

// The creation dialog "リンクストーンを作成": without a raw link stone only a note; with one,
// the stone it uses up, the name (at most 32 characters) and the description (at most 200,
// with a counter), the note that one raw stone is used up, the inline error and "作成". The
// raw stones are taken once when it opens; it does not follow the session, and it keeps the
// player's input until it closes.

#include "features/game/data/inventory_models.h"
#include "features/home/kit/dialog_kit.h"

#include <functional>

namespace toolkit {
class TextField;
class TextLabel;
}  // namespace toolkit

namespace home {

class DialogContext;
class RichImageButton;

namespace linkstone {

class LimitedTextArea;

class LinkStoneCreationDialog final : public FramedDialog
{
    Q_OBJECT

public:
    // `create` gets the raw stone and the trimmed texts and answers whether the command went
    // out; the dialog then closes.
    using Create = std::function<bool(const InventoryItemModel &raw, const QString &name,
                                      const QString &description)>;

    LinkStoneCreationDialog(QList<InventoryItemModel> rawStones, Create create,
                            QWidget *parent = nullptr);

    toolkit::TextField *nameField() const { return m_name; }
    LimitedTextArea *descriptionField() const { return m_description; }
    RichImageButton *createButton() const { return m_create; }
    // The inline error, empty while none is set.
    QString errorText() const;

    void submit();

private:
    LinkStoneCreationDialog(QWidget *form, QList<InventoryItemModel> rawStones, Create create,
                            QWidget *parent);

    QList<InventoryItemModel> m_rawStones;
    Create m_onCreate;
    toolkit::TextField *m_name = nullptr;
    LimitedTextArea *m_description = nullptr;
    toolkit::TextLabel *m_error = nullptr;
    RichImageButton *m_create = nullptr;
};

// Shows the creation dialog over what is open, with the raw stones the player holds now.
void showLinkStoneRawCreationDialog(DialogContext &context);

}  // namespace linkstone
}  // namespace home
