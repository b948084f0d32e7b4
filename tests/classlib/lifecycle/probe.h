// A program built from the class library like Quellor, that records the course of its life.
#pragma once

void Record(const char* event);
