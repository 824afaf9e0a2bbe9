/// The branded home view's fixed texts: the build shows them as they stand, in Turkish, without
/// translation.
#pragma once

#include <QString>

namespace vetexts {

inline const QString kBrand = QStringLiteral("Velthar");
inline const QString kSessionOpen = QStringLiteral("Oturum açık");
inline const QString kReady = QStringLiteral("Hazır");
inline const QString kTabDevice = QStringLiteral("Cihazım");
inline const QString kTabConnect = QStringLiteral("Bağlan");
inline const QString kEyebrowDevice = QStringLiteral("BU CİHAZ");
inline const QString kEyebrowConnect = QStringLiteral("UZAK OTURUM");
inline const QString kTitleDevice = QStringLiteral("Erişim bilgilerin");
inline const QString kTitleConnect = QStringLiteral("Cihaza bağlan");
inline const QString kSubtitleDevice = QStringLiteral(
    "Karşı taraf bu kimlik ve şifreyle ekranına bağlanır.\nYalnızca güvendiğin kişiyle paylaş.");
inline const QString kSubtitleConnect
    = QStringLiteral("Karşı tarafın Velthar penceresindeki kimlik ve şifreyi gir.");
inline const QString kId = QStringLiteral("Kimlik");
inline const QString kPassword = QStringLiteral("Şifre");
inline const QString kCopy = QStringLiteral("Kopyala");
inline const QString kCopied = QStringLiteral("Kopyalandı");
inline const QString kShow = QStringLiteral("Göster");
inline const QString kHide = QStringLiteral("Gizle");
inline const QString kWaitingHeading = QStringLiteral("Bağlantı bekleniyor");
inline const QString kWaitingText = QStringLiteral(
    "Oturum açıldığında karşı tarafın imleci bu cihazda görünür. Bağlantı şifrelidir.");
inline const QString kIdHint = QStringLiteral("000 000 000");
inline const QString kPasswordHint = QStringLiteral("şifre");
inline const QString kConnect = QStringLiteral("Bağlan");
inline const QString kConnectNote
    = QStringLiteral("Kimlik ve şifre karşı tarafın ekranında yazar.");
inline const QString kPreview = QStringLiteral("ÖNİZLEME");
inline const QString kPreviewText = QStringLiteral("Bağlanınca karşı ekran ayrı pencerede açılır.");
/// Shown under the ID field when a typed ID holds more than digits, blanks and a relay marker.
inline const QString kIdInvalid
    = QStringLiteral("Kimlik yalnızca rakamlardan oluşur (sonunda isteğe bağlı /r).");

/// The ID card without a valid ID: six middle dots.
inline const QString kNoId = QString(6, QChar(0x00B7));
/// The password card without a password: four middle dots.
inline const QString kNoPassword = QString(4, QChar(0x00B7));
/// A hidden password: two groups of four bullets.
inline const QString kHiddenPassword = QString(4, QChar(0x2022)) + u' ' + QString(4, QChar(0x2022));

} // namespace vetexts
