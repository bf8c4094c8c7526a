// tests of graph_file
