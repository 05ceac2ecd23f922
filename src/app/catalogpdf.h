#pragma once
// The main window's "Каталог в PDF": the catalogue written into the
// workspace's "Gen" folder behind a progress dialog that can cancel.
#include <QString>

class QWidget;

// Writes genDir + "Каталог.pdf" from the workspace as on disk, then says in
// one message where it is and what was missing. A cancel writes nothing and
// says nothing; a failure is an error.
void exportCatalogPdf(QWidget *parent, const QString &workspace, const QString &genDir);
