#pragma once

// The five tabs of the status dialog (internal to the character group). A tab is made afresh
// when it is selected and refreshed in place from the dialog on every refresh; it compares
// what it is shown with what it shows and returns early when they are equal.

#include <QWidget>

namespace home::character {

class StatusDialog;

class StatusTab : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void refresh(StatusDialog &dialog) = 0;
};

StatusTab *makeAbilityTab(StatusDialog &dialog);
StatusTab *makeLearnedTab(StatusDialog &dialog);
StatusTab *makeImageTab(StatusDialog &dialog);
StatusTab *makeFameTab(StatusDialog &dialog);
StatusTab *makeProfileTab(StatusDialog &dialog);

}  // namespace home::character
