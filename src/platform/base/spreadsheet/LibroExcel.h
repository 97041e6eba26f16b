#pragma once
#include <QDateTime>
#include <QString>
#include <map>
#include <memory>
#include <vector>

// A workbook written with libxlsxwriter in place of the spreadsheet program's automation: the
// exports set cells, formats, widths and formulas on the first sheet, and Guardar writes the
// file. Rows and columns count from 1, as the exports count them. The file is first written
// under a temporary name beside the target and renamed into place only when it is complete, so
// a failed or abandoned export never loses the workbook that was there before.
//
// Rows must be written in increasing order (the writer streams them to keep memory flat);
// formats of whole columns and widths may be set at any time.
struct FormatoCelda {
    QString numero;        // number format ("#,##0.00", "@", "dd/mm/yyyy"); empty for none
    int relleno = 0;       // the spreadsheet's colour index (5 blue, 15 grey); 0 for none
    bool negrita = false;
    int colorLetra = -1;   // &HBBGGRR; -1 for automatic
    int tamano = 0;        // points; 0 for the sheet's size
    bool borde = false;    // continuous thin border all round
    bool operator<(const FormatoCelda& o) const;
};

class LibroExcel {
public:
    // `hojas`: sheets of the new workbook (at least 1). `destino`: the file the workbook ends in.
    LibroExcel(const QString& destino, int hojas = 2);
    ~LibroExcel();  // an unsaved workbook is discarded
    LibroExcel(const LibroExcel&) = delete;
    LibroExcel& operator=(const LibroExcel&) = delete;

    bool Abierto() const { return libro_ != nullptr; }
    QString Destino() const { return destino_; }

    // A format made once and used by number, for loops that write many cells (0: none).
    int Estilo(const FormatoCelda& f);
    void Texto(int fila, int col, const QString& texto, int estilo);
    void Numero(int fila, int col, double valor, int estilo);
    void Fecha(int fila, int col, const QDateTime& valor, int estilo);
    void Vacia(int fila, int col, int estilo);

    void Texto(int fila, int col, const QString& texto, const FormatoCelda& f = {});
    void Numero(int fila, int col, double valor, const FormatoCelda& f = {});
    void Fecha(int fila, int col, const QDateTime& valor, const FormatoCelda& f);
    void Formula(int fila, int col, const QString& formula, const FormatoCelda& f = {});
    void Vacia(int fila, int col, const FormatoCelda& f);
    void AnchoColumna(int col, double ancho);
    // Number format of a whole column (its width stays as set or fitted).
    void FormatoColumna(int col, const QString& numero);
    // Fit every column to the longest text written in it (the spreadsheet's AutoFit).
    void AjustarColumnas() { ajustar_ = true; }
    void Apaisado();

    // Writes the workbook and moves it onto the target. False (with the reason) leaves any old
    // file at the target untouched.
    bool Guardar(QString* error = nullptr);
    // Drops the workbook without touching the target.
    void Descartar();

    // The spreadsheet's colour of a colour index, as 0xRRGGBB.
    static int ColorIndice(int indice);

private:
    struct lxw_format* formato(const FormatoCelda& f);
    void medir(int col, int largo);

    QString destino_;
    QString temporal_;
    struct lxw_workbook* libro_ = nullptr;
    struct lxw_worksheet* hoja_ = nullptr;
    std::map<FormatoCelda, struct lxw_format*> formatos_;
    std::vector<struct lxw_format*> estilos_{nullptr};
    std::map<int, double> anchos_;
    std::map<int, QString> formatoColumna_;
    std::map<int, int> largos_;
    bool ajustar_ = false;
};

// The header layout of the exports (CrearLibroExcel + FormatearEncabezado): the title (row 1,
// column 2) and the date "DD/MM" over the last header column, the subtitle in column 1 of the
// next row, then the column titles (borders, blue fill, white bold) and their widths. The
// titles and widths are given without the unused entry 0. Returns the header row (1, 2 or 3).
struct EncabezadoExcel {
    QString titulo;
    QString subtitulo;
    QDate fecha;                   // the date shown beside the title
    std::vector<QString> titulos;  // column 1 onwards
    std::vector<int> anchos;       // column 1 onwards, in twips; a column's width is value / 90
    int tamanoTitulo = 11;         // the title rows end at the sheet's size 11
};
int FormatearEncabezado(LibroExcel& libro, const EncabezadoExcel& e);
