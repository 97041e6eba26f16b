#include "MotorWebChromium.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "VistaChromium.h"

QWebEngineProfile* MotorWebChromium::perfil() {
    if (perfil_) return perfil_;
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
