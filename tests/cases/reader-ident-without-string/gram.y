%ident abc
