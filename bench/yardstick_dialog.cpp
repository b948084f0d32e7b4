// The yardstick for the whole program: the least a plain Qt 6 Widgets program of Quellor's shape
// costs. One 240 x 320 window with two buttons and a line edit, and a one-second timer that
// puts the counter into the line edit, as the dialog's refresh does.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Yardstick"));
    window.setFixedSize(240, 320);

    int counter = 0;
    auto* plus = new QPushButton(QStringLiteral("++"), &window);
    plus->setGeometry(36, 80, 63, 36);
    auto* minus = new QPushButton(QStringLiteral("--"), &window);
    minus->setGeometry(128, 78, 66, 39);
    auto* edit = new QLineEdit(QStringLiteral("0"), &window);
    edit->setGeometry(62, 145, 102, 34);
    QObject::connect(plus, &QPushButton::clicked, [&] { ++counter; });
    QObject::connect(minus, &QPushButton::clicked, [&] { --counter; });

    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, [&] { edit->setText(QString::number(counter)); });
    refresh.start(1000);

    window.show();
    return app.exec();
}
