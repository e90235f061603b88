// Program entry. Until the frame lands, an empty window stands in for it.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow frame;
  frame.setWindowTitle("Vantor Templates Demonstration");
  frame.resize(640, 400);
  frame.show();
  return app.exec();
}
