#!/usr/bin/python3
# A patterned window that writes "click X Y" (screen coordinates) for each button press it receives:
# put under a click-through window, it shows whether clicks pass through.
#
#   click_recorder.py X Y WIDTH HEIGHT
import sys

from PyQt5.QtCore import Qt
from PyQt5.QtGui import QPainter
from PyQt5.QtWidgets import QApplication, QWidget


class Recorder(QWidget):
    # A checkerboard, so that a window drawn over it shows whether it lets it through.
    def paintEvent(self, event):
        painter = QPainter(self)
        for y in range(0, self.height(), 20):
            for x in range(0, self.width(), 20):
                painter.fillRect(x, y, 20, 20, Qt.yellow if (x + y) // 20 % 2 else Qt.darkGreen)

    def mousePressEvent(self, event):
        print(f"click {event.globalX()} {event.globalY()}", flush=True)


def main():
    app = QApplication(sys.argv[:1])
    recorder = Recorder()
    recorder.setWindowTitle("Click recorder")
    recorder.setGeometry(*map(int, sys.argv[1:5]))
    recorder.show()
    print("ready", flush=True)
    return app.exec_()


if __name__ == "__main__":
    sys.exit(main())
