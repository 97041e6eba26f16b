#pragma once
#include <QList>
#include <QWidget>
#include <functional>

#include "windows/VentanaUnica.h"

class DataEntryToolbar;
class QCheckBox;
class QListWidget;
class QStatusBar;
class Recordset;
class TextBoxArray;

// The mail events editor, "Configuracion Eventos que ejecutan el envio de e-Mail en forma
// Automatica": creates, changes and deletes the automatic mail events of V_MA_EMAIL with the
// suite's data-entry template (text boxes bound by field, the data-entry toolbar, a check of
// the name when it is left with a navigation key, a check of all fields before saving). One
// instance per process (instance(), mostrar()), created on first use and released when it
// closes.
class frmeMail : public QWidget, public VentanaUnica<frmeMail> {
    Q_OBJECT
    friend class VentanaUnica<frmeMail>;

public:
    inline static const QString kCaption = QStringLiteral("Configuracion Eventos que ejecutan el envio de e-Mail en forma Automatica");

    ~frmeMail() override;

    void Tesmira1_Click(const QString& key);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    frmeMail();
    void construir();
    void Inicializa();
    void CargaCpte2();
    QString EActivador() const;
    bool CampoValida(int index);
    bool Datosvalidos();
    void DetalleOn(bool off);
    void CargarDatos(Recordset& rs);
    void ActualizarDatos();
    // Runs `escribir` in the window's write turn; false when nothing was written (told).
    bool escribirEnTurno(const std::function<void()>& escribir);
    void ConsultarCampo();
    void TxtFields_GotFocus(int index);
    void TxtFields_KeyDown(int index, int* keyCode, Qt::KeyboardModifiers shift);
    void TxtFields_KeyPress(int index, QChar* key);
    void focoEnNombre(bool todoElTexto);

    DataEntryToolbar* Tesmira1;
    TextBoxArray* TxtFields;
    QList<QCheckBox*> ChkFields;
    QListWidget* LstCpte;
    QStatusBar* sbStatusBar;

    int campoActual_ = 0;
    bool nuevo_ = false;
    bool edit_ = false;
    bool borrar_ = false;
    bool grabando_ = false;
    bool hayError_ = false;
    // The event the window's state was set for: its name as looked up, and its row when loaded.
    QString nombreCargado_;
    qint64 idCargado_ = 0;
};
