#pragma once
#include "base.h"
#include <gtest/gtest.h>
