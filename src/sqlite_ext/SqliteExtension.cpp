// placeholder: filled by the SQL Server dialect work
