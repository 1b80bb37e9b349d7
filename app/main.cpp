#include <QApplication>

#include "application.h"
#include "form1.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kgh::app::setUpApplication();
    TForm1 form;
    form.show();
    return QApplication::exec();
}
