#pragma once
#include <QStringList>
#include <QTextBrowser>

// The browser a message's page is shown in. It never navigates on its own (no setSource, no
// links followed: a click only reports the link), and the only resources it answers are the
// pictures of the message's own folder (by relative name or by cid:) and inline data images:
// anything else, remote or elsewhere on disk, is not loaded.
class NavegadorMensaje : public QTextBrowser {
    Q_OBJECT
public:
    explicit NavegadorMensaje(QWidget* parent = nullptr);

    // The message's folder, where its pictures are ("" for none).
    void setCarpeta(const QString& carpeta) { carpeta_ = carpeta; }
    const QString& carpeta() const { return carpeta_; }

    // The resources the page asked for and did not get, as asked (for the record of a test).
    const QStringList& rechazados() const { return rechazados_; }

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString carpeta_;
    QStringList rechazados_;
};
