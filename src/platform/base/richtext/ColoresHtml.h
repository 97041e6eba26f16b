#pragma once
#include <QString>

// The pages write their colours as the suite's browser read them, bare hex digits
// (BGCOLOR=aeaaea, COLOR=0000FF); Qt's viewer takes only "#aeaaea" and drops the others with a
// warning, so the bands and the company's blue would never show. The page on disk keeps its
// bytes (it is saved and mailed as written); the copy handed to Qt gets the "#".
QString ColoresParaQt(const QString& html);
