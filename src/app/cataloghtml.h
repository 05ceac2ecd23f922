#pragma once
// The main window's "Каталог в HTML": the catalogue's pages written into the
// workspace's "Gen/html" folder behind a progress dialog that can cancel.
#include <QString>

class QWidget;

// Writes genDir + "html" from the workspace as on disk, then says in one
// message where it is and what was missing. A cancel writes nothing and says
// nothing; a failure is an error.
void exportCatalogHtml(QWidget *parent, const QString &workspace, const QString &genDir);
