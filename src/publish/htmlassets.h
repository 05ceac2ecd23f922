#pragma once
// The stylesheet and script every page of the HTML catalogue shares, written
// into the catalogue's folder so that it opens with no network at all.
#include <QByteArray>

QByteArray htmlCatalogStyle();
QByteArray htmlCatalogScript();
