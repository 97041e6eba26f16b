#pragma once

class QTextDocument;

// Lays the document out page by page on the system printer's page (its orientation set first:
// 1 portrait, 2 landscape) within the margins (twips), draws each page into a page picture of
// frmPreview and shows the preview modally. A page that takes nothing more of the text ends
// the pages, so margins that leave no room, or content larger than a page, cannot go on for ever.
void VistaPreviaRTF(const QTextDocument& documento, double izquierdo, double superior, double derecho, double inferior,
                    int orientacion);
