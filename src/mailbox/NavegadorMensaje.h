#pragma once
#include <QStringList>
#include <QTextBrowser>

// The browser a message's page is shown in. It never navigates on its own (no setSource, no
// links followed: a click only reports the link), and the only resources it answers are the
// message's own saved parts (pictures of its folder, by relative name or by cid:) and inline
// data images. Anything else, remote or elsewhere on disk, is refused with a small neutral
// picture (or an empty text): never with nothing, on which the document would read the
// resource itself.
class NavegadorMensaje : public QTextBrowser {
    Q_OBJECT
public:
    explicit NavegadorMensaje(QWidget* parent = nullptr);

    // A picture of the folder larger than this is not read.
    static constexpr qint64 kMaximoImagen = 16 * 1024 * 1024;

    // The message's folder, where its pictures are ("" for none).
    void setCarpeta(const QString& carpeta) { carpeta_ = carpeta; }
    const QString& carpeta() const { return carpeta_; }

    // The resources the page asked for and did not get, as asked (for the record of a test).
    const QStringList& rechazados() const { return rechazados_; }

    // What a refused picture shows: a small grey square.
    static QImage marcaRechazo();

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QByteArray leerPropio(const QUrl& name) const;
    QString carpeta_;
    QStringList rechazados_;
};
