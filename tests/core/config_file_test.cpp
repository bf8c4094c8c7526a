// tests of config_file
