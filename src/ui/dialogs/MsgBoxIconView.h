/// The icon at the head of a message box (crossed circle, hourglass, check mark, administrator
/// shield or information sign), drawn in the type's colour at 50 px with 16 px free on its right.
#pragma once

#include <QWidget>

#include "ui/dialogs/MsgBoxRules.h"

class MsgBoxIconView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 50;
    static constexpr int kGap = 16;

    MsgBoxIconView(MsgBoxIcon icon, const QColor &color, QWidget *parent = nullptr);

    MsgBoxIcon icon() const { return m_icon; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MsgBoxIcon m_icon;
    QColor m_color;
};

/// The icon view for a message-box type, or an empty widget when the type has none.
QWidget *msgboxIcon(const QString &type);
