// tests of column_math
