#include "InstallPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/WindowContext.h"
#include "common/Logging.h"
#include "models/install/InstallModel.h"
#include "models/window/Translate.h"
#include "ui/widgets/Logo.h"

using namespace Qt::StringLiterals;

InstallPage::InstallPage(WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new InstallModel(context, this))
{
    auto tr = [&context](const char *key) { return translate(context, QString::fromLatin1(key)); };
    auto preset = [this](const char *key) { return m_model->preset(QLatin1StringView(key)); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    auto *header = new QHBoxLayout;
    header->addWidget(new Logo(48, this));
    auto *title = new QLabel(tr("Installation"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    layout->addLayout(header);
    layout->addSpacing(16);

    layout->addWidget(new QLabel(tr("Installation Path"), this));
    m_path = new QLineEdit(m_model->suggestedPath(), this);
    m_path->setObjectName(u"path"_s);
    layout->addWidget(m_path);
    m_startMenu = new QCheckBox(tr("Create start menu shortcuts"), this);
    m_startMenu->setChecked(preset("STARTMENUSHORTCUTS") != "0"_L1);
    m_desktopIcon = new QCheckBox(tr("Create desktop icon"), this);
    m_desktopIcon->setChecked(preset("DESKTOPSHORTCUTS") != "0"_L1);
    m_printer = new QCheckBox(tr("Install printer"), this);
    m_printer->setChecked(preset("PRINTER") == "1"_L1);
    for (QCheckBox *box : {m_startMenu, m_desktopIcon, m_printer})
        layout->addWidget(box);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    auto *runWithout = new QPushButton(tr("Run without install"), this);
    runWithout->setObjectName(u"runWithoutInstall"_s);
    runWithout->setVisible(m_model->offersRunWithoutInstall());
    auto *install = new QPushButton(tr("Accept and Install"), this);
    install->setObjectName(u"install"_s);
    install->setDefault(true);
    buttons->addWidget(runWithout);
    buttons->addStretch(1);
    buttons->addWidget(install);
    layout->addLayout(buttons);

    connect(install, &QPushButton::clicked, this,
        [this] { m_model->install(installOptions(), m_path->text()); });
    connect(runWithout, &QPushButton::clicked, m_model, &InstallModel::runWithoutInstall);
}

QString InstallPage::installOptions() const
{
    QString options;
    if (m_startMenu->isChecked())
        options += u" startmenu"_s;
    if (m_desktopIcon->isChecked())
        options += u" desktopicon"_s;
    if (m_printer->isChecked())
        options += u" printer"_s;
    return options;
}
