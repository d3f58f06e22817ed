// Keeps the runner library non-empty until its windows arrive.
