// Must not compile: the catalogue layer cannot reach a widget.
#include "catalog/nodetext.h"

#include <QWidget>

QWidget *probe()
{
    return nullptr;
}
