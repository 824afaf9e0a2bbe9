/*
 * Builds the codec radios from two core reads made one after the other: the alternative codecs as
 * JSON text, then the stored preference. `parseAlternatives` turns the text into a yes or no per
 * codec, and `makeRadios` lists radios only if at least one alternative is allowed. Choosing a
 * radio goes through `preferCodec`, which stores the choice and then has the core switch. Each
 * completed build ends by registering the shortcut handlers again, also with an empty list.
 */
#include "CodecMenu.h"

#include <array>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "common/Logging.h"
#include "models/frames/QualityMonitorModel.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/toolbar/ToolbarBuilderSupport.h"
#include "models/toolbar/ToolbarShortcuts.h"

using namespace Qt::StringLiterals;
using namespace toolbarbuilders;

namespace {

/// The codecs a session may use besides VP9, in the order the menu lists them.
constexpr std::array<QLatin1StringView, 4> kAlternatives {"vp8"_L1, "av1"_L1, "h264"_L1, "h265"_L1};

// `any` is the OR of the values in `allowed`, which has an entry for each name in `kAlternatives`
// once parsing succeeds.
struct Alternatives {
    QMap<QString, bool> allowed;
    bool any = false;
};

/// The alternative codecs of the core's JSON text, each a truth value (a missing one is
/// false); none when the text is no such object (`error` says why).
std::optional<Alternatives> parseAlternatives(const QString &text, QString &error)
{
    QJsonParseError parse {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = parse.errorString();
        return std::nullopt;
    }
    if (!document.isObject()) {
        error = u"not a JSON object"_s;
        return std::nullopt;
    }
    Alternatives alternatives;
    for (const QLatin1StringView codec : kAlternatives) {
        const QJsonValue value = document.object().value(codec);
        // One value of the wrong type rejects the whole text: {"vp8":true,"h264":1} yields no
        // alternatives at all, whereas {"vp8":true} allows VP8 and takes the other three as false.
        if (!value.isUndefined() && !value.isBool()) {
            error = codec + u" is not a truth value"_s;
            return std::nullopt;
        }
        alternatives.allowed.insert(codec, value.toBool());
        alternatives.any = alternatives.any || value.toBool();
    }
    return alternatives;
}

// The switch request carries no codec of its own, so the preference has to be stored first; the
// request is sent from the continuation of that store.
void preferCodec(FFI &session, const QString &codec)
{
    QPointer<FFI> weak(&session);
    corecall::sendLogged(session, "[Toolbar] the codec was not changed:", [&] {
        return async::then(session.sessionOps().sessionPeerOption(
                               session.sessionId(), u"codec-preference"_s, codec),
            &session,
            [weak] { return weak->sessionOps().sessionChangePreferCodec(weak->sessionId()); });
    });
}

QList<TRadioMenu> makeRadios(FFI &session, const QString &codecs, const QString &preference)
{
    QString error;
    const std::optional<Alternatives> alternatives = parseAlternatives(codecs, error);
    if (!alternatives)
        qCWarning(lcSession).noquote() << u"Show Codec Preference err="_s + error;
    QList<TRadioMenu> radios;
    if (alternatives && alternatives->any) {
        // The handler stays with the radios and the shortcuts after this build, so it holds the
        // session weakly and does nothing once that is gone.
        const auto onChanged = [weak = QPointer<FFI>(&session)](const QString &codec) {
            if (weak)
                preferCodec(*weak, codec);
        };
        QString autoLabel = text(session, u"Auto"_s);
        const std::optional<QString> inUse = session.qualityMonitorModel().data().codecFormat;
        // The codec in use is shown only while "auto" is the preference, for example "Auto (VP9)";
        // with a fixed preference the label stays "Auto".
        if (preference == "auto"_L1 && inUse)
            autoLabel += u" ("_s + *inUse + u')';
        radios.append({autoLabel, u"auto"_s, preference, onChanged, u"codec_auto"_s});
        const auto add = [&](const QString &label, const QString &value) {
            // The action id is derived from the value, so "av1" gets "codec_av1".
            radios.append({label, value, preference, onChanged, u"codec_"_s + value});
        };
        if (alternatives->allowed.value(u"vp8"_s))
            add(u"VP8"_s, u"vp8"_s);
        add(u"VP9"_s, u"vp9"_s); // every peer decodes it once it offers any alternative
        for (const QLatin1StringView codec : {"av1"_L1, "h264"_L1, "h265"_L1}) {
            if (alternatives->allowed.value(codec))
                add(QString(codec).toUpper(), codec);
        }
    }
    // Runs for an empty list too, which makes the group forget handlers left from an earlier
    // build.
    registerRadioMenuShortcuts(session.shortcutModel(), radios, toolbarshortcuts::codecIds());
    return radios;
}

} // namespace

QFuture<QList<TRadioMenu>> toolbarCodec(FFI &session)
{
    return corecall::attempt([&] {
        FFI *s = &session;
        const QFuture<QString> codecs
            = session.sessionOps().sessionAlternativeCodecs(s->sessionId());
        return async::then(codecs, s, [s](const QString &alternatives) {
            return async::then(
                s->sessionOps().sessionGetOption(s->sessionId(), u"codec-preference"_s), s,
                [s, alternatives](const std::optional<QString> &preference) {
                    // Without a stored preference the radios get an empty string as the current
                    // value, which equals none of their own values, "auto" included.
                    return makeRadios(*s, alternatives, preference.value_or(QString()));
                });
        });
    });
}
