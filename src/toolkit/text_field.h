#pragma once

// The text field of the canvas: a QLineEdit inside a painted box, with a label that sits in
// the field while it is empty and floats onto its border once it has the focus or text, a
// hint, an error line below it and an optional counter. Password mode never shows the text.
// Input filters (installTextFilter) drop characters and limit the length. The control key is
// the objectName of the TextField; the line edit is its focus proxy.

#include "toolkit/text.h"
#include "toolkit/theme.h"

#include <QWidget>

class QLineEdit;

namespace toolkit {

class TextField : public QWidget
{
    Q_OBJECT

public:
    explicit TextField(const theme::TextFieldStyle &style = theme::textFieldStyle(),
                       QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }

    QString text() const;
    // Replaces the text (through the filter, when one is set) with the caret at its end.
    void setText(const QString &text);

    void setLabel(const QString &label);
    QString label() const { return m_label; }
    // Shown while the field is empty and its label does not sit in it.
    void setHint(const QString &hint);
    // An error line below the field, which is then outlined in the error colour; empty: none.
    void setErrorText(const QString &text);
    QString errorText() const { return m_error; }
    // A counter below the field at the right ("12/20"); empty: none.
    void setCounterText(const QString &text);

    void setPasswordMode(bool on);
    void setTextFilter(TextFilter filter);

    void setFieldStyle(const theme::TextFieldStyle &style);
    const theme::TextFieldStyle &fieldStyle() const { return m_style; }

    // The label floats on the border: the field has the focus or holds text.
    bool isLabelFloating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textChanged(const QString &text);
    void returnPressed();
    void editingFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFont textFont() const;
    QFont labelFont(bool floating) const;
    QFont errorFont() const;
    qreal floatingLabelHeight() const;
    qreal lineHeight() const;
    qreal errorLineHeight() const;
    QRectF boxRect() const;
    void applyStyle();
    void syncHint();
    void layoutEdit();

    theme::TextFieldStyle m_style;
    QLineEdit *m_edit;
    QString m_label;
    QString m_hint;
    QString m_error;
    QString m_counter;
};

}  // namespace toolkit
