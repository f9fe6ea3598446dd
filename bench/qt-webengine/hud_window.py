#!/usr/bin/python3
# A throwaway prototype: the HUD window on Qt WebEngine. One frameless, screen-sized, transparent
# window, always on top and click-through on X11, loading the page named on the command line.
# Not part of Orvane; the engines benchmark runs it beside the HUD's own set-up.
#
#   hud_window.py URL
import os
import sys

# Qt WebEngine's sandbox refuses to start as root (the benchmark's machines run as root).
if os.geteuid() == 0:
    os.environ.setdefault("QTWEBENGINE_DISABLE_SANDBOX", "1")

from PyQt5.QtCore import Qt, QUrl
from PyQt5.QtGui import QColor
from PyQt5.QtWidgets import QApplication
from PyQt5.QtWebEngineWidgets import QWebEngineView

TITLE = "Qt HUD view"


def main():
    if len(sys.argv) != 2:
        print("usage: hud_window.py URL", file=sys.stderr)
        return 2
    QApplication.setAttribute(Qt.AA_ShareOpenGLContexts)
    app = QApplication(sys.argv[:1])
    view = QWebEngineView()
    view.setWindowTitle(TITLE)
    # Frameless, above everything, no taskbar entry, and no input: pointer events go to what is below.
    view.setWindowFlags(Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.Tool | Qt.WindowTransparentForInput)
    view.setAttribute(Qt.WA_TranslucentBackground)
    view.setAttribute(Qt.WA_ShowWithoutActivating)
    view.page().setBackgroundColor(QColor(Qt.transparent))
    view.setGeometry(app.primaryScreen().geometry())
    view.load(QUrl(sys.argv[1]))
    view.show()
    return app.exec_()


if __name__ == "__main__":
    sys.exit(main())
