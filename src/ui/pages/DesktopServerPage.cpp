#include "DesktopServerPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/WindowContext.h"
#include "models/cm/ServerModel.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

DesktopServerPage::DesktopServerPage(WindowContext &context, ServerModel &model, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_state(new QLabel(this))
{
    m_state->setObjectName(u"clients"_s);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(m_state);
    layout->addStretch(1);
    connect(&model, &ServerModel::changed, this,
        [this, &model] { showCount(int(model.clients().size())); });
    showCount(int(model.clients().size()));
}

void DesktopServerPage::showCount(int count)
{
    m_state->setText(count == 0
            ? translate(m_context, u"No incoming connections"_s)
            : translate(m_context, u"Incoming connections"_s) + u": "_s + QString::number(count));
}
