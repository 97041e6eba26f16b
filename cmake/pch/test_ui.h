#pragma once
#include "ui.h"
#include <gtest/gtest.h>
