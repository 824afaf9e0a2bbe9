/// One choice of the installer page: a compact checkbox and its label on a row that a click
/// anywhere flips, while the model lets the buttons react. A view of its InstallModel.
#pragma once

#include <QWidget>

#include "models/install/InstallChoices.h"

class InstallModel;
class QCheckBox;
class QLabel;

class InstallOptionRow : public QWidget
{
    Q_OBJECT

public:
    InstallOptionRow(
        InstallModel &model, InstallChoice choice, const QString &label, QWidget *parent = nullptr);

    QCheckBox *checkBox() const { return m_box; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showModel();

    InstallModel &m_model;
    InstallChoice m_choice;
    QCheckBox *m_box;
    QLabel *m_label;
};
