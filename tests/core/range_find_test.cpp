// tests of range_find
