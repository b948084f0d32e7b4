// The six log lines, each written whole with one insertion into std::cout. They are
// Windows-1252 text: "\xE9" is "é".
#pragma once

#define LOG_INCREMENT_BLOCKED "Thread Incr\xE9mentation bloqu\xE9\n"
#define LOG_INCREMENT_DONE "Incr\xE9mentation OK\n"
#define LOG_DECREMENT_BLOCKED "Thread D\xE9" "cr\xE9mentation bloqu\xE9\n"
#define LOG_DECREMENT_DONE "D\xE9" "cr\xE9mentation OK\n"
#define LOG_DISPLAY_BLOCKED "Affichage bloqu\xE9\n"
#define LOG_DISPLAY_REFRESHED "Raffraichissement OK\n"
