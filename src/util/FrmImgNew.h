#pragma once
#include <QDialog>
#include <QImage>

#include "windows/VentanaUnica.h"

class QLabel;

// Shows one picture, shrunk when needed to fit the window with its proportions kept and
// centred. The caller sets pImagen (a name or a path; a relative name is looked for in the
// program's folder) and opens the window with Abrir.
class FrmImgNew : public QDialog, public VentanaUnica<FrmImgNew> {
    Q_OBJECT
    friend class VentanaUnica<FrmImgNew>;

public:
    QString pImagen;

    // Loads the picture named by `imagen` into the window and shows it.
    static FrmImgNew* Abrir(const QString& imagen);

    void Escalar_Imagen(const QImage& Img1, QLabel* Destino);
    // Where the picture was last drawn in Picture1 (twips), for the record.
    QRectF dibujado() const { return dibujado_; }
    QSizeF tamanoTwips() const { return tamanoTwips_; }

    QLabel* Picture1;
    QImage Image1;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    FrmImgNew();
    void Form_Load();
    QRectF dibujado_;
    QSizeF tamanoTwips_{7590, 7215};
    bool cargado_ = false;
};
