#pragma once
// The editor's windows as the editor benchmarks measure them: a fixed size,
// so that figures from different runs show the same view, over one picture.

#include "app/Unit11.h"
#include "editor/Unit10.h"
#include "editor/Unit7.h"
#include "editor/Unit9.h"
#include "platform/pictureview.h"

#include <QApplication>

inline PictureView *openBenchEditor(const QString &picture)
{
    Form9 = new TForm9;
    Form10 = new TForm10;
    Form11 = new TForm11;
    Form7 = new TForm7;
    Form7->setWindowState(Qt::WindowNoState);
    Form7->resize(1280, 1024);
    PictureView *view = Form7->ImageEnVect1;
    view->loadFile(picture);
    Form7->show();
    QApplication::processEvents();
    return view;
}

inline void closeBenchEditor()
{
    Form7->QDialog::reject();
    delete Form7;
    delete Form11;
    delete Form10;
    delete Form9;
}
