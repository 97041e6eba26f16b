#include "MotorWebChromium.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "VistaChromium.h"

namespace {

// What the engine's renderers are told of every page: pictures are shown still. Chromium animates
// GIF, WebP and APNG pictures on screen, and with software compositing every frame is composited
// in the program's own process (measured: one 16 x 16 picture of two frames at 20 ms cost the
// program 0.7 s of processor time a second for as long as it was shown, 0.01 s still).
constexpr char kAjustesBlink[] = "imageAnimationPolicy=2";

// Adds the program's settings to the switches Chromium is started with, kept as whoever started
// the program wrote them (the tests' --disable-gpu, a user's own switches): the settings join a
// --blink-settings already there, after its own, so they are the ones that hold.
void ajustarOpcionesChromium() {
    const QByteArray prefijo = "--blink-settings=";
    QList<QByteArray> opciones = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
    opciones.removeAll(QByteArray());
    bool unida = false;
    for (QByteArray& o : opciones) {
        if (!o.startsWith(prefijo)) continue;
        if (!o.contains(kAjustesBlink)) o += (o.size() > prefijo.size() ? "," : "") + QByteArray(kAjustesBlink);
        unida = true;
    }
    if (!unida) opciones << prefijo + kAjustesBlink;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", opciones.join(' '));
}

}  // namespace

QWebEngineProfile* MotorWebChromium::perfil() {
    if (perfil_) return perfil_;
    // Chromium reads its switches once, when the first profile starts it.
    ajustarOpcionesChromium();
    // Without a storage name the profile is off the record: no cache, cookies or history on disk.
    perfil_ = new QWebEngineProfile(QCoreApplication::instance());
    perfil_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    perfil_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    perfil_->setSpellCheckEnabled(false);
    QWebEngineSettings* s = perfil_->settings();
    using A = QWebEngineSettings;
    for (const A::WebAttribute apagado : {A::JavascriptEnabled,
                                          A::JavascriptCanOpenWindows,
                                          A::JavascriptCanAccessClipboard,
                                          A::JavascriptCanPaste,
                                          A::LocalStorageEnabled,
                                          A::LocalContentCanAccessRemoteUrls,
                                          A::PluginsEnabled,
                                          A::HyperlinkAuditingEnabled,
                                          A::ErrorPageEnabled,
                                          A::AutoLoadIconsForPage,
                                          A::TouchIconsEnabled,
                                          A::FocusOnNavigationEnabled,
                                          A::DnsPrefetchEnabled,
                                          A::PdfViewerEnabled,
                                          A::NavigateOnDropEnabled,
                                          A::WebGLEnabled,
                                          A::Accelerated2dCanvasEnabled,
                                          A::ScreenCaptureEnabled,
                                          A::AllowRunningInsecureContent,
                                          A::AllowGeolocationOnInsecureOrigins,
                                          A::AllowWindowActivationFromJavaScript,
                                          A::FullScreenSupportEnabled})
        s->setAttribute(apagado, false);
    // The message's own pictures are files beside its page; the request filter keeps every
    // other file out.
    s->setAttribute(A::LocalContentCanAccessFileUrls, true);
    s->setAttribute(A::AutoLoadImages, true);
    s->setAttribute(A::WebRTCPublicInterfacesOnly, true);
    s->setAttribute(A::PlaybackRequiresUserGesture, true);
    return perfil_;
}

VistaWeb* MotorWebChromium::crearVista(QWidget* padre) { return new VistaChromium(perfil(), padre); }
