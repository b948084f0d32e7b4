// The headers every source of the program includes.
#pragma once

#include <afxwin.h>
#include <afxmt.h>

#include <iostream>
