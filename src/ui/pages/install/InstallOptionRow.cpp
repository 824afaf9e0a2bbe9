#include "InstallOptionRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "models/install/InstallModel.h"

InstallOptionRow::InstallOptionRow(
    InstallModel &model, InstallChoice choice, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_choice(choice)
    , m_box(new QCheckBox(this))
    , m_label(new QLabel(label, this))
{
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(6);
    row->addWidget(m_box);
    row->addWidget(m_label, 1);
    // The box shows the model; its own click asks the model, which may keep the old value.
    connect(m_box, &QCheckBox::clicked, this, [this] {
        m_model.toggle(m_choice);
        showModel();
    });
    connect(&model, &InstallModel::choiceChanged, this, [this](InstallChoice changed) {
        if (changed == m_choice)
            showModel();
    });
    connect(&model, &InstallModel::stateChanged, this, &InstallOptionRow::showModel);
    showModel();
}

void InstallOptionRow::mousePressEvent(QMouseEvent *event)
{
    // Taking the press makes the release come here, where the click counts.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void InstallOptionRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // A press that was dragged off the row counts as no click.
    if (rect().contains(event->position().toPoint()))
        m_model.toggle(m_choice);
}

void InstallOptionRow::showModel()
{
    const QSignalBlocker quiet(m_box);
    m_box->setChecked(m_model.choices()[m_choice]);
    setEnabled(m_model.buttonsEnabled());
}
