// The base headers plus the widgets most windows use.
#pragma once
#include "base.h"
#include <QWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
