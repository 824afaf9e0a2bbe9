/*
 * Loads the stored values into a model first and builds the dialog only when that has finished, so
 * the sliders open at the right place. The model belongs to the manager while loading and to the
 * dialog's content afterwards. Slider changes go to the model one value at a time, and "Close"
 * makes a last call before dismissing.
 */
#include "ImageQualityDialog.h"

#include <QPointer>
#include <QPushButton>

#include "common/Async.h"
#include "models/dialogs/ImageQualityDialogModel.h"
#include "models/session/FFI.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/widgets/settings/ImageQualityWidget.h"

using namespace Qt::StringLiterals;

namespace {

// An empty optional stands for the value that did not change. The future is dropped on purpose: a
// slider does not wait for its result.
void sendLogged(
    ImageQualityDialogModel *model, std::optional<double> quality, std::optional<double> fps)
{
    (void)async::tolerant(model->setCustomValues(quality, fps), model,
        "[ImageQuality] the custom values were not set:");
}

void showImageQuality(OverlayDialogManager &manager, ImageQualityDialogModel *model)
{
    const DialogServices &services = manager.services();
    ImageQualityWidgetOptions options;
    options.showFps = !model->hideFps();
    options.showMoreQuality = !model->hideMore();
    options.initQuality = model->initialQuality();
    options.initFps = model->initialFps();
    // Moving quality to 60 calls `setCustomValues(60, {})`, so the frame rate is not passed along.
    options.onQualityChanged = [model](double quality) { sendLogged(model, quality, {}); };
    options.onFpsChanged = [model](double fps) { sendLogged(model, {}, fps); };
    QWidget *content = customImageQualityWidget(services, options);
    content->setObjectName(u"imageQuality"_s);
    // The slider and button callbacks hold the model as a raw pointer, so it has to live as long
    // as the content.
    model->setParent(content);
    QPointer<OverlayDialogManager> dialogs(&manager);
    QPushButton *close = dialogButton(services, u"Close"_s, [model, dialogs] {
        // The dialog goes away only after this call has finished, and does so whatever the
        // outcome, as the future is not examined.
        async::onFinished(model->setCustomValues(), model, [dialogs](const QFuture<void> &) {
            if (dialogs)
                dialogs->dismissAll();
        });
    });
    close->setObjectName(u"imageQualityClose"_s);
    (void)msgBoxCommon(manager, u"Custom Image Quality"_s, content, {close});
}

} // namespace

void customImageQualityDialog(OverlayDialogManager &manager, FFI &session, const QString &peerId)
{
    auto *model = new ImageQualityDialogModel(session, peerId, &manager);
    QPointer<OverlayDialogManager> dialogs(&manager);
    async::onFinished(model->load(), model, [model, dialogs](const QFuture<void> &) {
        if (dialogs)
            showImageQuality(*dialogs, model);
        else
            model->deleteLater();
    });
}
