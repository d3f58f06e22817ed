// Keeps the editor library non-empty until its windows arrive.
