% token a
