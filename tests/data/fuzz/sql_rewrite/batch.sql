SELECT TOP 5 a = ISNULL(x, 'y'), 'a' + b FROM dbo.T with(nolock) WHERE c = N'd''e'
DELETE T WHERE x = 1
INSERT T (a) VALUES ('f;g')
IF NOT EXISTS (SELECT 1 FROM T) INSERT INTO T (a) VALUES (CONVERT(INT, '1'))